#pragma once

// One pass of the layout of a report into pages, run in steps: the pass lays the rows out in
// order and can stop between two rows and go on later from there, so that a window can show
// the first pages and keep its event loop turning while the rest is laid out. Stopping
// between rows keeps every band's before-print code, sums and variables exactly as a pass run
// in one go: a step never stops inside a band or between a page break and the band that
// caused it.
//
// A pass either stores its pages (PageStore) or only measures them: a measuring pass runs the
// same code and counts the pages but builds no items (the first of two passes, which counts
// the pages for "Página n de N").

#include <QDateTime>
#include <functional>
#include <memory>

#include "report/PageModel.h"

namespace fluxo::report {

class Report;
struct LayoutState;

class LayoutRun {
  public:
    // store: where the pages go, or nullptr to measure only. knownPageCount: the page count
    // from an earlier pass, -1 while unknown.
    LayoutRun(Report& report, PageStore* store, int knownPageCount, const QDateTime& now);
    ~LayoutRun();
    LayoutRun(const LayoutRun&) = delete;
    LayoutRun& operator=(const LayoutRun&) = delete;

    // Lays rows out until the pass is done (true) or pause() answers true between two rows
    // (false). The first step runs the report's before-print code and opens the pipeline.
    bool advance(const std::function<bool()>& pause = {});
    int pagesFinished() const;  // pages whose page footer is placed

  private:
    std::unique_ptr<LayoutState> s_;
};

}  // namespace fluxo::report
