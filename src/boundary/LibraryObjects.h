#pragma once

// The library's long-lived objects and their owner.
//
// The library's application object owns every long-lived object and every report window. The
// long-lived objects are created in a fixed order (when the library is loaded into a program
// that already has its QApplication, else on the first call of an export) and freed by LibExit
// in the same order, each global reference set to null before its object is freed. Windows and
// modules that join the library add themselves in createLibraryObjects() and
// freeLibraryObjects() of LibraryObjects.cpp, in their place in the order.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace fluxo::boundary {

class LibraryApplication : public QObject {
    Q_OBJECT
  public:
    static LibraryApplication& instance();

    // The hidden application window (created on first use).
    QWidget* mainWindow();
    // Takes a top-level window into the library's ownership: freed at unload if still alive.
    void adopt(QWidget* window);
    // Frees every adopted window that is still alive and the application window.
    void freeWindows();

  private:
    LibraryApplication();
    QPointer<QWidget> mainWindow_;
    QList<QPointer<QWidget>> windows_;
};

// Creates the long-lived objects that do not exist yet and sets the short date format.
void createLibraryObjects();
// True while the long-lived objects exist (between creation and LibExit).
bool libraryObjectsExist();
// Frees the long-lived objects in their order; every global reference is null afterwards.
void freeLibraryObjects();

}  // namespace fluxo::boundary
