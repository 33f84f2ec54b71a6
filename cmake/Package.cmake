# The Debian package: `cpack` in the build folder writes fluxo_<version>_<arch>.deb holding
# what `cmake --install` lays out (bin/fluxo, the plug-in, the desktop entry, the README),
# installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fluxo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "fluxo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cash-flow report of a meat-packing group")
set(CPACK_PACKAGE_DESCRIPTION [=[The cash-flow report of the group's ERP suite on PostgreSQL: the window “Relatório Fluxo de Caixa” (fluxo gui), the report without a screen as PDF, xlsx and CSV (fluxo relatorio) and the set-up of the suite's database objects (fluxo db init).]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# the build's debugging information stays in the build folder
set(CPACK_STRIP_FILES TRUE)
set(FLUXO_PACKAGE_MAINTAINER "fluxo maintainers <fluxo@localhost>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FLUXO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# dpkg-shlibdeps finds the libraries the programs link (Qt, libpq5, libxlsxwriter, libhpdf,
# fontconfig); what they load at run time it cannot see: the PostgreSQL driver of Qt Sql, Qt's
# own translations (the windows' buttons in the user's language) and a font with Arial's
# metrics for the reports.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-psql, qt6-translations-l10n, fontconfig, fonts-liberation2 | fonts-liberation")
# to open an exported workbook in the user's spreadsheet program
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-calc, postgresql-client")
include(CPack)
