#pragma once
// The comparison of two parameter sets: which two (RAM, EEPROM or a parameter file each), and
// the fields in which they differ. It only shows; reading the sets is the handler's work.
#include <QDialog>
#include <QString>
#include <array>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTableWidget;

namespace korvo::ui {

enum class CompareSide { First = 0, Second = 1 };
enum class CompareSource { Ram = 0, Eeprom = 1, File = 2 };

struct CompareRow {
    QString name;
    QString key;
    QString first;
    QString second;
};

class ParameterCompareDialog final : public QDialog {
  public:
    explicit ParameterCompareDialog(QWidget* parent);

    CompareSource Source(CompareSide side) const;
    // The chosen file of a side; empty until one is chosen.
    QString FilePath(CompareSide side) const;
    void SetFilePath(CompareSide side, const QString& path);
    // "RAM", "EEPROM" or the file's name: what the table's value columns are headed with.
    QString SetTitle(CompareSide side) const;

    // Large controls for the touch layout.
    void SetTouchSized(bool touch);

    // Replaces the table; the status line says what the result is.
    void ShowDifferences(const std::vector<CompareRow>& rows);
    // Empties the table, so that no result stays beside a text saying it could not be made.
    void ClearDifferences();
    void ShowStatus(const QString& text);
    QString StatusText() const;

    QComboBox* SourceSelector(CompareSide side) const { return sides_[Index(side)].source; }
    QPushButton* ChooseButton(CompareSide side) const { return sides_[Index(side)].choose; }
    QPushButton* CompareButton() const { return compare_; }
    QPushButton* CloseButton() const { return close_; }
    QTableWidget* Table() const { return table_; }

  private:
    struct Side {
        QComboBox* source = nullptr;
        QPushButton* choose = nullptr;
        QLabel* file = nullptr;
        QString path;
    };
    static std::size_t Index(CompareSide side) { return static_cast<std::size_t>(side); }
    void BuildSide(CompareSide side, const QString& label, QGridLayout* grid, int row);
    void UpdateFileControls(CompareSide side);

    std::array<Side, 2> sides_;
    QPushButton* compare_ = nullptr;
    QPushButton* close_ = nullptr;
    QLabel* status_ = nullptr;
    QTableWidget* table_ = nullptr;
    int rowHeight_ = 0; // the style's row height, for the desktop
};

} // namespace korvo::ui
