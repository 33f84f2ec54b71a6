// A translation unit of one layer that includes one header of another layer: it compiles when
// the first layer may use the second and fails when it may not (see CMakeLists.txt here).
#include FLUXO_PROBE_HEADER
