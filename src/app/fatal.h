// Telling a window player why the game cannot go on: a message box, then the end of the run.
#pragma once
#include <QString>
#include <string>
#include <vector>

class QMessageBox;
class QWidget;

namespace quarvel::app {

// "the data folder ... not found", naming the file looked for and every folder tried.
QString MissingDataText(const std::vector<std::string>& tried);
// The canvas picture at `path` could not be loaded.
QString MissingCanvasText(const std::string& path);
// The replay given with --replay cannot be watched; `error` is the reader's one-line reason.
QString BadReplayText(const std::string& error);

// Shows `text` in a critical message box (over `parent` when given) without blocking; closing
// it, or a quit signal, ends the application's event loop with `exit_code`.
QMessageBox* ShowFatalError(QWidget* parent, const QString& text, int exit_code = 1);

}  // namespace quarvel::app
