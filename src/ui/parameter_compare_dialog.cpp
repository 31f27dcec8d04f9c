/*
 * Builds a dialog with two side rows, each holding a source combo box, a file label and a file
 * button, above Compare and Close buttons, a status label and a four-column table. The combo box's
 * index is cast straight to CompareSource, so its items must stay in the enum's order. Changing a
 * source or setting a path refreshes that side through UpdateFileControls. ClearDifferences
 * rebuilds the table headers from SetTitle, so the value columns are named after the current
 * sources whenever the table is cleared or filled. Compare is not connected here; rows and status
 * text come from the caller.
 */
#include "ui/parameter_compare_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvo::ui {
namespace {

// Touch sizes: each control is at least 114 by 48 and the font is 11 points; 48 also becomes the
// table's row height in touch mode.
constexpr int kTouchControlHeight = 48;
constexpr int kTouchControlWidth = 114;
constexpr int kTouchPointSize = 11;
// The columns are field name, first value, second value and file key.
constexpr int kColumns = 4;

QString SideWord(CompareSide side) {
    return side == CompareSide::First ? QStringLiteral("first") : QStringLiteral("second");
}

QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    // Enabled and selectable but not editable, so a cell's text can be selected but not changed.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

ParameterCompareDialog::ParameterCompareDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ParameterCompareDialog"));
    setWindowTitle(QStringLiteral("Compare parameter sets"));
    setAccessibleName(QStringLiteral("Compare parameter sets"));

    auto* grid = new QGridLayout;
    BuildSide(CompareSide::First, QStringLiteral("First set"), grid, 0);
    BuildSide(CompareSide::Second, QStringLiteral("Second set"), grid, 1);
    // Column 2 holds the file labels and takes all spare width.
    grid->setColumnStretch(2, 1);

    compare_ = new QPushButton(QStringLiteral("Compare"), this);
    compare_->setObjectName(QStringLiteral("BTNCompareSets"));
    compare_->setAccessibleName(QStringLiteral("Compare the two parameter sets"));
    // As the default button, Compare is pressed by Enter anywhere in the dialog.
    compare_->setDefault(true);
    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setObjectName(QStringLiteral("BTNCloseCompare"));
    close_->setAccessibleName(QStringLiteral("Close the comparison"));
    connect(close_, &QPushButton::clicked, this, &QDialog::close);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("compareStatus"));
    status_->setAccessibleName(QStringLiteral("Comparison result"));
    status_->setWordWrap(true);
    status_->setText(QStringLiteral("Choose two sets and press Compare."));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    table_ = new QTableWidget(0, kColumns, this);
    table_->setObjectName(QStringLiteral("compareTable"));
    table_->setAccessibleName(QStringLiteral("Fields that differ"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    // Read once, before any touch sizing, so that SetTouchSized(false) can restore the style's own
    // height.
    rowHeight_ = table_->verticalHeader()->defaultSectionSize();
    // The field names carry the width; values and keys are short and keep to their contents.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Set after the mode for all columns, so that it overrides that mode for column 0 only.
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setMinimumSectionSize(90);
    // Runs after both sides are built, because SetTitle reads their combo boxes; the first headers
    // read RAM and EEPROM.
    ClearDifferences();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(compare_);
    buttons->addStretch(1);
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(status_);
    layout->addWidget(table_, 1);
    resize(640, 420);
}

void ParameterCompareDialog::BuildSide(CompareSide side, const QString& label, QGridLayout* grid,
                                       int row) {
    Side& s = sides_[Index(side)];
    const QString word = SideWord(side);
    auto* caption = new QLabel(label, this);
    s.source = new QComboBox(this);
    // Row 0 is named First and any other row Second.
    s.source->setObjectName(QStringLiteral("DROPcompare") + (row == 0 ? "First" : "Second"));
    s.source->setAccessibleName(label);
    s.source->addItems(
        {QStringLiteral("RAM"), QStringLiteral("EEPROM"), QStringLiteral("Parameter file")});
    caption->setBuddy(s.source);
    s.choose = new QPushButton(QStringLiteral("File..."), this);
    s.choose->setObjectName(QStringLiteral("BTNcompareFile") + (row == 0 ? "First" : "Second"));
    s.choose->setAccessibleName(QStringLiteral("Choose the %1 parameter file").arg(word));
    s.file = new QLabel(this);
    s.file->setAccessibleName(QStringLiteral("The %1 parameter file").arg(word));
    s.file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(caption, row, 0);
    grid->addWidget(s.source, row, 1);
    grid->addWidget(s.file, row, 2);
    grid->addWidget(s.choose, row, 3);
    // Connected before the initial index is set. For the Second side, setting index 1 emits a
    // change and runs UpdateFileControls. For the First side, index 0 is already current and emits
    // nothing, so the explicit call below is what refreshes it.
    connect(s.source, &QComboBox::currentIndexChanged, this,
            [this, side] { UpdateFileControls(side); });
    // Two different memories are the likely question at first: RAM against EEPROM.
    s.source->setCurrentIndex(
        static_cast<int>(side == CompareSide::First ? CompareSource::Ram : CompareSource::Eeprom));
    UpdateFileControls(side);
}

void ParameterCompareDialog::UpdateFileControls(CompareSide side) {
    Side& s = sides_[Index(side)];
    const bool file = Source(side) == CompareSource::File;
    s.choose->setEnabled(file);
    s.file->setEnabled(file);
    // Three cases: a source other than File gives empty text, File without a path gives "(no file
    // chosen)", and otherwise the path is shown with the platform's separators.
    s.file->setText(!file              ? QString()
                    : s.path.isEmpty() ? QStringLiteral("(no file chosen)")
                                       : QDir::toNativeSeparators(s.path));
    // The tooltip repeats the text, so a path too long for the label can still be read.
    s.file->setToolTip(s.file->text());
}

CompareSource ParameterCompareDialog::Source(CompareSide side) const {
    // Indexes 0, 1 and 2 map to Ram, Eeprom and File, in the order the items were added in
    // BuildSide.
    return static_cast<CompareSource>(sides_[Index(side)].source->currentIndex());
}

QString ParameterCompareDialog::FilePath(CompareSide side) const {
    return sides_[Index(side)].path;
}

void ParameterCompareDialog::SetFilePath(CompareSide side, const QString& path) {
    // The path is kept even while the source is not File and shows as soon as File is chosen. The
    // table headers change only at the next ClearDifferences.
    sides_[Index(side)].path = path;
    UpdateFileControls(side);
}

QString ParameterCompareDialog::SetTitle(CompareSide side) const {
    switch (Source(side)) {
    case CompareSource::Ram:
        return QStringLiteral("RAM");
    case CompareSource::Eeprom:
        return QStringLiteral("EEPROM");
    case CompareSource::File:
        break;
    }
    // A file source is titled by the file name alone, so /data/setA.par gives setA.par; with no
    // path chosen the title is empty.
    return QFileInfo(FilePath(side)).fileName();
}

void ParameterCompareDialog::SetTouchSized(bool touch) {
    // The touch pages' size: a finger must hit the controls and read the table at arm's length.
    QFont font = QApplication::font(this);
    if (touch) {
        font.setPointSize(kTouchPointSize);
    }
    setFont(font);
    table_->horizontalHeader()->setFont(font);
    const QSize minimum = touch ? QSize(kTouchControlWidth, kTouchControlHeight) : QSize();
    for (QWidget* w :
         std::initializer_list<QWidget*>{sides_[0].source, sides_[0].choose, sides_[1].source,
                                         sides_[1].choose, compare_, close_}) {
        w->setMinimumSize(minimum);
    }
    // The row height switches between 48 and the style height saved in rowHeight_.
    table_->verticalHeader()->setDefaultSectionSize(touch ? kTouchControlHeight : rowHeight_);
}

void ParameterCompareDialog::ShowDifferences(const std::vector<CompareRow>& rows) {
    // Clearing first also renames the value columns after the sources chosen now.
    ClearDifferences();
    table_->setRowCount(static_cast<int>(rows.size()));
    // Rows keep the vector's order. Columns go name, first, second, key, which is not the order of
    // CompareRow's fields.
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const CompareRow& row = rows[static_cast<std::size_t>(r)];
        table_->setItem(r, 0, Cell(row.name));
        table_->setItem(r, 1, Cell(row.first));
        table_->setItem(r, 2, Cell(row.second));
        table_->setItem(r, 3, Cell(row.key));
    }
}

void ParameterCompareDialog::ClearDifferences() {
    // Setting the row count to zero removes the old rows along with their items.
    table_->setRowCount(0);
    table_->setHorizontalHeaderLabels({QStringLiteral("Field"), SetTitle(CompareSide::First),
                                       SetTitle(CompareSide::Second), QStringLiteral("File key")});
}

void ParameterCompareDialog::ShowStatus(const QString& text) {
    status_->setText(text);
}

QString ParameterCompareDialog::StatusText() const {
    return status_->text();
}

} // namespace korvo::ui
