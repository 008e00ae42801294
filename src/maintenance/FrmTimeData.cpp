/*
 * Edits the pass criteria of each level in a grid that mirrors a CriteriaSheet held in m_sheet,
 * with one line edit laid over the current cell taking every keystroke. Typing flows from the box
 * through TextToGrid転送 into the sheet and back out through showSheet, while arrow keys and clicks
 * move the sheet's current cell, after which placeBox moves the box and GridToText転送 refills it.
 * Two lists beside the grid show a results distribution for the current row, rebuilt after each
 * move or key. Nothing works until activate has loaded the file: m_loaded gates the handlers, and
 * leave clears it again.
 */
#include "maintenance/FrmTimeData.h"

#include "core/environment.h"
#include "core/handoffs.h"
#include "core/hensuu1.h"
#include "core/startup.h"
#include "core/widgets.h"
#include "maintenance/time_distribution.h"
#include "results/results_file.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <optional>

namespace
{
// Grid geometry in pixels: 33 cell heights of 16 make the grid 528 pixels tall, the header's two
// rows included.
constexpr int kGridLeft = 16;
constexpr int kGridTop = 48;
constexpr int kGridWidth = 546;
constexpr int kCellHeight = 16;
constexpr int kGridCellHeights = 33;
// Where the caret is put each time the box is refilled or moved, in placeBox and GridToText転送.
constexpr int kCaretPosition = 10;
// The panel starts 16 pixels right of the grid: 16 + 546 + 16 = 578.
constexpr int kPanelLeft = kGridLeft + kGridWidth + 16;
constexpr int kListWidth = 212;
constexpr int kListGap = 6;

const QColor kBackground(232, 232, 232);
const QColor kFixedCell(208, 208, 208);
const QColor kChangedCell(255, 255, 0);
const QColor kEditBox(128, 255, 128);

// Display-only lists: without focus or selection they cannot take keys away from the edit box.
QListWidget *makeList(QWidget *parent, const QRect &geometry)
{
    auto *list = new QListWidget(parent);
    list->setGeometry(geometry);
    list->setFont(fixedPitchFont(9));
    list->setFocusPolicy(Qt::NoFocus);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    return list;
}

// The lines in place where the list already has as many, so that the teacher's view
// of the list stays where it was scrolled to.
void showLines(QListWidget *list, const QStringList &lines)
{
    // A different count means the rows no longer line up one to one, so the list is rebuilt from
    // scratch.
    if (list->count() != lines.size()) {
        list->clear();
        list->addItems(lines);
        return;
    }
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() != lines[i])
            list->item(i)->setText(lines[i]);
    }
}

QString criteriaPath()
{
    return hensuu1().dataFolder + QString::fromUtf8(kCriteriaFileName);
}
} // namespace

// Builds every widget at a fixed position; the grid has no rows and the box stays hidden until
// activate loads the file.
FrmTimeData::FrmTimeData(QWidget *parent) : Screen(parent)
{
    setObjectName(QStringLiteral("FrmTimeData"));
    setWindowTitle(QStringLiteral("合格タイムデータ変更"));
    setBackground(this, kBackground);

    Label5 = makeLabel(this, QStringLiteral("成績の基準となるデータを変更できます"),
                       {kGridLeft, 10, kGridWidth, 30}, 16, true);

    MSFlexGrid1 = new QTableWidget(0, kSheetColumns, this);
    MSFlexGrid1->setGeometry(kGridLeft, kGridTop, kGridWidth, kGridCellHeights * kCellHeight);
    MSFlexGrid1->setFont(screenFont(9));
    MSFlexGrid1->setHorizontalHeaderLabels(criteriaCaptions());
    MSFlexGrid1->horizontalHeader()->setFont(screenFont(8));
    // Two lines of caption: a thirteenth of the grid is narrower than "ﾎﾟｲﾝﾄ倍率".
    MSFlexGrid1->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    MSFlexGrid1->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    MSFlexGrid1->horizontalHeader()->setFixedHeight(2 * kCellHeight);
    MSFlexGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    MSFlexGrid1->horizontalHeader()->setMinimumSectionSize(kCellHeight);
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->verticalHeader()->setMinimumSectionSize(kCellHeight);
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(kCellHeight);
    MSFlexGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    MSFlexGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MSFlexGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    // Every key goes to the edit box; the grid only shows the cells and takes clicks.
    MSFlexGrid1->setFocusPolicy(Qt::NoFocus);
    // Clicks are the grid's only input; cellClicked turns the table row into a sheet row.
    connect(MSFlexGrid1, &QTableWidget::cellClicked, this, &FrmTimeData::cellClicked);

    // A thirteenth of the grid to each column, then column 1 at 80 % of column 2.
    const int gridWidth =
        kGridWidth - 2 * MSFlexGrid1->frameWidth() - MSFlexGrid1->verticalScrollBar()->sizeHint().width();
    // For instance, with a frame of 1 and a scroll bar 17 wide, 546 - 2 - 17 = 527 gives 40 pixels
    // a column and column 1 gets 32.
    for (int column = 0; column < kSheetColumns; ++column)
        MSFlexGrid1->setColumnWidth(column, gridWidth / kSheetColumns);
    // Runs after the loop, so column 2 still has the base width it is scaled from.
    MSFlexGrid1->setColumnWidth(1, MSFlexGrid1->columnWidth(2) * 8 / 10);

    // Inside the grid's viewport the box scrolls with the cell it lies over.
    Gridinputtext = new QLineEdit(MSFlexGrid1->viewport());
    Gridinputtext->setObjectName(QStringLiteral("Gridinputtext"));
    Gridinputtext->setFrame(false);
    Gridinputtext->setFont(screenFont(9));
    setBackground(Gridinputtext, kEditBox);
    // Base is the colour a line edit fills its text area with, so the box itself shows green and
    // not only the widget behind it.
    QPalette boxPalette = Gridinputtext->palette();
    boxPalette.setColor(QPalette::Base, kEditBox);
    Gridinputtext->setPalette(boxPalette);
    Gridinputtext->hide();
    // Fires for every change, including GridToText転送's own setText; that write-back puts the same
    // text into the cell, so the sheet marks nothing changed.
    connect(Gridinputtext, &QLineEdit::textChanged, this, [this] { TextToGrid転送(); });

    const int belowGrid = kGridTop + MSFlexGrid1->height();
    Label1 = makeLabel(this, QStringLiteral("スペース：セルクリア　　Shift + ↓：セルコピー"),
                       {kGridLeft, belowGrid + 6, kGridWidth, 20}, 10);
    Label6 =
        makeLabel(this, QStringLiteral("列の説明"), {kGridLeft, belowGrid + 32, kGridWidth, 20}, 10, true);
    // Filled by placeBox with the explanation of the current column.
    Label3 = makeLabel(this, QString(), {kGridLeft, belowGrid + 54, kGridWidth, 66}, 10);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setBackground(Label3, Qt::white);

    const int secondList = kPanelLeft + kListWidth + kListGap;
    Label7 = makeLabel(this, QStringLiteral("現在までの成績度数分布"),
                       {kPanelLeft, kGridTop, 2 * kListWidth, 24}, 12, true);
    Label9 = makeLabel(this, QStringLiteral("全成績"), {kPanelLeft, kGridTop + 28, kListWidth, 20}, 10, true);
    Label10 =
        makeLabel(this, QStringLiteral("最高タイム"), {secondList, kGridTop + 28, kListWidth, 20}, 10, true);
    const int listTop = kGridTop + 50;
    // The lists end at y 690: listTop is 98, so each is 592 pixels tall.
    const int listHeight = 690 - listTop;
    List3 = makeList(this, {kPanelLeft, listTop, kListWidth, listHeight});
    List4 = makeList(this, {secondList, listTop, kListWidth, listHeight});

    // Three buttons with two 10-pixel gaps across both lists: (424 + 6 - 20) / 3 = 136.
    const int buttonWidth = (2 * kListWidth + kListGap - 2 * 10) / 3;
    Command3 = makeButton(this, QStringLiteral("更新記録"), {kPanelLeft, 702, buttonWidth, 48}, 13);
    Command2 = makeButton(this, QStringLiteral("元に戻す"),
                          {kPanelLeft + buttonWidth + 10, 702, buttonWidth, 48}, 13);
    Command4 = makeButton(this, QStringLiteral("戻る"),
                          {kPanelLeft + 2 * (buttonWidth + 10), 702, buttonWidth, 48}, 13);
    connect(Command3, &QPushButton::clicked, this, &FrmTimeData::command3Click);
    connect(Command2, &QPushButton::clicked, this, &FrmTimeData::command2Click);
    connect(Command4, &QPushButton::clicked, this, &FrmTimeData::command4Click);

    // Covers the whole canvas while a save or the way out runs; showWaitPanel shows and hides it.
    Picture6 = new QWidget(this);
    Picture6->setGeometry(0, 0, kCanvasWidth, kCanvasHeight);
    setBackground(Picture6, kBackground);
    Label8 =
        makeLabel(Picture6, QStringLiteral("Just a moment,please."), {0, 330, kCanvasWidth, 50}, 24, true);
    Label8->setAlignment(Qt::AlignCenter);
    Picture6->hide();
}

// Also what 元に戻す calls: a reload throws away unsaved cells. When the load fails, loadGrid has
// already left the screen, so the box stays hidden.
void FrmTimeData::activate()
{
    if (!loadGrid())
        return;
    Gridinputtext->show();
    placeBox();
    GridToText転送();
    rebuildDistribution();
}

bool FrmTimeData::loadGrid()
{
    // On failure m_sheet keeps its previous rows, and m_loaded is not set.
    if (const QString problem = m_sheet.load(criteriaPath()); !problem.isEmpty()) {
        env().dialogs->message(problem, QStringLiteral("合格タイムデータ変更"));
        leave();
        return false;
    }
    m_loaded = true;
    showSheet();
    return true;
}

// The cells as the sheet holds them; only those that differ are touched.
void FrmTimeData::showSheet()
{
    // Sheet row 0 is the grid's header, so sheet row r is table row r - 1 and there are lastRow
    // table rows.
    MSFlexGrid1->setRowCount(m_sheet.lastRow());
    for (int row = 1; row <= m_sheet.lastRow(); ++row) {
        for (int column = 0; column < kSheetColumns; ++column) {
            QTableWidgetItem *item = MSFlexGrid1->item(row - 1, column);
            if (!item) {
                item = new QTableWidgetItem;
                item->setFlags(Qt::ItemIsEnabled);
                MSFlexGrid1->setItem(row - 1, column, item);
            }
            // Column 0 holds the level numbers and is never editable, so it is always grey;
            // changed fields are yellow.
            const QColor colour = column == 0                    ? kFixedCell
                                  : m_sheet.changed(row, column) ? kChangedCell
                                                                 : QColor(Qt::white);
            // A new item has no brush at all, so the colour is set on the first pass even when the
            // compared colours happen to match.
            if (item->background().color() != colour || item->background().style() == Qt::NoBrush)
                item->setBackground(colour);
            if (item->text() != m_sheet.text(row, column))
                item->setText(m_sheet.text(row, column));
        }
    }
}

void FrmTimeData::placeBox()
{
    // The sheet counts rows from 1 and the table from 0, hence the - 1; the column numbers agree.
    const QModelIndex cell = MSFlexGrid1->model()->index(m_sheet.row() - 1, m_sheet.column());
    MSFlexGrid1->scrollTo(cell);
    // visualRect is relative to the viewport, the box's parent, so the box lands exactly over the
    // cell.
    Gridinputtext->setGeometry(MSFlexGrid1->visualRect(cell));
    Gridinputtext->raise();
    Gridinputtext->setFocus();
    Gridinputtext->setCursorPosition(kCaretPosition);
    Label3->setText(columnExplanation(m_sheet.column()));
}

void FrmTimeData::TextToGrid転送()
{
    // Before a load the box's text changes must not reach the sheet's caption-only rows.
    if (!m_loaded)
        return;
    m_sheet.textToGrid(Gridinputtext->text());
    showSheet();
}

void FrmTimeData::GridToText転送()
{
    Gridinputtext->setText(m_sheet.currentText());
    // Lets events already queued, such as repaints, run before the caret is placed.
    QCoreApplication::processEvents();
    Gridinputtext->setCursorPosition(kCaretPosition);
}

// True when the key is used up here, so the box never sees it. Escape is swallowed, Return and
// Enter do nothing, and any other key still refreshes the lists and the box before the box types
// it.
bool FrmTimeData::previewKey(QKeyEvent *event)
{
    if (!m_loaded || !Gridinputtext->hasFocus())
        return false;
    std::optional<SheetKey> move;
    bool consumed = true;
    switch (event->key()) {
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Up:
        move = SheetKey::Up;
        break;
    case Qt::Key_Down:
        // Shift + Down copies the box's text down the column instead of moving.
        move = event->modifiers() & Qt::ShiftModifier ? SheetKey::ShiftDown : SheetKey::Down;
        break;
    case Qt::Key_Left:
        move = SheetKey::Left;
        break;
    case Qt::Key_Right:
        move = SheetKey::Right;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        break;
    default:
        consumed = false;
    }
    if (move) {
        // ShiftDown always returns false, so the box stays put while the rows below are filled.
        if (m_sheet.pressKey(*move, Gridinputtext->text())) {
            GridToText転送();
            placeBox();
        }
        // Outside the if, so cells copied by ShiftDown get their new text and yellow colour even
        // though the cell did not move.
        showSheet();
    }
    rebuildDistribution();
    GridToText転送();
    // A space empties the cell instead of being typed.
    if (event->text() == QStringLiteral(" ")) {
        // Clearing fires textChanged, so the current cell is emptied in the sheet too.
        Gridinputtext->clear();
        return true;
    }
    return consumed;
}

void FrmTimeData::cellClicked(int tableRow, int column)
{
    // select refuses column 0 and rows outside 1..lastRow, so clicks on level numbers do nothing.
    if (!m_loaded || !m_sheet.select(tableRow + 1, column))
        return;
    placeBox();
    rebuildDistribution();
    GridToText転送();
}

void FrmTimeData::rebuildDistribution()
{
    // Only the current row is passed on; which distribution that yields is up to readDistribution.
    const DistributionLines lines = readDistribution(resultsFilePath(), m_resultsBytes, m_sheet.row());
    showLines(List3, lines.all);
    showLines(List4, lines.best);
}

void FrmTimeData::showWaitPanel(bool shown)
{
    Picture6->setVisible(shown);
    // Raised so that it covers the grid's edit box; processEvents paints it before the blocking
    // work that follows.
    Picture6->raise();
    QCoreApplication::processEvents();
}

// True when the file was written. The wait panel is hidden again before any message appears.
bool FrmTimeData::save()
{
    showWaitPanel(true);
    // Failing checks still leave typed full-width numbers converted in the cells.
    const QString problem = m_sheet.save(criteriaPath());
    showWaitPanel(false);
    // Numbers typed in full-width digits are shown as they were saved.
    showSheet();
    GridToText転送();
    if (!problem.isEmpty())
        env().dialogs->message(problem, QStringLiteral("更新記録"));
    Gridinputtext->setFocus();
    return problem.isEmpty();
}

void FrmTimeData::command2Click()
{
    activate();
}

void FrmTimeData::command3Click()
{
    if (m_loaded)
        save();
}

void FrmTimeData::command4Click()
{
    // Asks only when something was changed since the last save. A No answer leaves without saving;
    // a Yes whose save fails keeps the screen.
    if (m_sheet.criteriaChanged == 1 &&
        env().dialogs->message(QStringLiteral("データが変更されています。記録しますか？"),
                               QStringLiteral("注意"), DialogButtons::YesNo) == DialogAnswer::Yes &&
        !save())
        return; // what could not be saved stays on the screen
    leave();
}

void FrmTimeData::leave()
{
    // Cleared first, so clicks and keys arriving during the hand-off are ignored; the wait panel
    // stays up until the next activate.
    m_loaded = false;
    showWaitPanel(true);
    if (handoffs().showLevelMenu)
        handoffs().showLevelMenu();
}
