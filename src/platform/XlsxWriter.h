#pragma once

// A workbook written with libxlsxwriter into an OutputFile, the one spreadsheet writer of the
// program: the window's exports and the report's lines use it. The workbook is written into the
// output's temporary file when it is closed; the output's commit then puts it in place, and an
// output not committed leaves the old file as it was (platform/OutputFile.h).
//
// libxlsxwriter tells its failures on the standard error itself ("[ERROR] workbook_close():
// ...") and offers no hook for them: the calls that may do so run with the error output caught,
// and what the library said goes into the OutputError's message instead of the terminal (when
// the call goes well, it is passed on to the error output as it was).

#include <QDateTime>
#include <QString>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace fluxo::platform {

class OutputFile;

class XlsxWriter {
  public:
    // The cell formats of the program's workbooks.
    enum class Format {
        None,
        Bold,
        Date,      // dd/mm/yyyy
        DateTime,  // dd/mm/yyyy hh:mm:ss
        Money,     // #,##0.00
    };

    // One worksheet; rows and columns count from 0. Every call throws OutputError naming the
    // file when the writer refuses the cell (a text too long, a row beyond the sheet's end).
    class Sheet {
      public:
        // An empty text leaves the cell empty.
        void writeText(int row, int column, const QString& text, Format f = Format::None);
        void writeNumber(int row, int column, double value, Format f = Format::None);
        void writeDateTime(int row, int column, const QDateTime& value, Format f);
        // In characters of the default font, as the spreadsheet counts them.
        void setColumnWidth(int column, double width);
        // The first `rows` rows stay in view while the rest scrolls.
        void freezeRows(int rows);
        // The filter buttons over a table: its header row and every row below it to lastRow.
        void setAutofilter(int firstRow, int firstColumn, int lastRow, int lastColumn);

      private:
        friend class XlsxWriter;
        Sheet(XlsxWriter& writer, lxw_worksheet* sheet) : writer_(&writer), sheet_(sheet) {}
        XlsxWriter* writer_;
        lxw_worksheet* sheet_;
    };

    // Starts the workbook for `file`. Throws OutputError.
    explicit XlsxWriter(OutputFile& file);
    ~XlsxWriter();  // a workbook not closed is dropped with its file's temporary
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // A new worksheet after the others; an empty name takes the writer's default "SheetN".
    Sheet addSheet(const QString& name = QString());

    // Writes the workbook out and checks that it reached the file whole. Throws OutputError
    // naming the file and saying why (a system error such as a full disk in its words).
    void close();

  private:
    lxw_format* format(Format f);
    void check(int error) const;
    [[noreturn]] void fail(const QString& why) const;
    template <class Call, class Failed>
    auto caught(Call call, Failed failed);
    // The library's own words of the last call run with the error output caught.
    QString libraryText() const;

    QString said_;

    OutputFile& file_;
    lxw_workbook* workbook_ = nullptr;
    std::vector<lxw_format*> formats_;
};

}  // namespace fluxo::platform
