#pragma once

#include "RegExHelper.h"

#include <QString>
#include <QStringList>

#include <optional>

// Cuts the saved source text of a question-list page into grid rows: number,
// question, options A-D and answer of each question, in five passes.
namespace PageCutter {

inline constexpr int kColumnCount = 10;
// Pages above this size are refused: a list page is far smaller, and the
// grid and the text box would stall the window.
inline constexpr qsizetype kMaxPageChars = 4 * 1024 * 1024;

// "0序号" … "9图片名称" and their widths in pixels.
QStringList Headers();
QList<int> ColumnWidths();

// The address prefixes removed from question texts.
struct SiteAddresses
{
    QString pagePrefix;    // scheme and host with the closing slash
    QString picturePrefix; // scheme, host and /sblog/
};
// The build's addresses and the short site name.
SiteAddresses BuildAddresses();
QString SiteName();

// Why the page cannot be cut, in Chinese; empty when it can.
QString CheckPage(const QString &page);

// Runs the five passes of the cutting over page into grid. Progress is told
// with each row written by the numbering passes.
void Cut(TextGrid &grid, const QString &page, const SiteAddresses &addresses,
         const RegExHelper::RowProgress &progress = {});

// The chapter table a save writes to and the ChapterID given to new rows.
struct ChapterTarget
{
    QString table;
    int chapterId = 0;
};
enum class Subject { One, Four };
// The catalogue view listing the subject's chapters.
QString ChapterView(Subject subject);
// Nothing for a position outside the fixed list.
std::optional<ChapterTarget> ChapterAt(Subject subject, int position);
// The picture store of the subject.
QString PictureTable(Subject subject);

// The statement appending one grid row; ten values bound in order: ChapterID,
// question, options A-D, answer, analysis, picture name, table name.
QString InsertStatement(const QString &table);
// Why rows first..last of a grid with rowCount rows (header included) cannot be
// saved, in Chinese; empty when they can. questionOf gives a row's question.
QString CheckRange(const QString &firstText, const QString &lastText, int rowCount,
                   const std::function<QString(int row)> &questionOf, int *first, int *last);

} // namespace PageCutter
