#include "app/brand_view.h"

#include "app/file_places.h"
#include "app/status_lines.h"
#include "branding/brand_block.h"
#include "ui_PANEL.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QPixmap>
#include <vector>

namespace korvo::app {
namespace {

QString ColourName(std::uint32_t rgb) {
    return QColor::fromRgb(static_cast<QRgb>(rgb)).name();
}

// The platform's dialog font where there is one, else the system's general font.
QFont DialogFont(int pointSize) {
    QFont font = QFontDatabase::families().contains(QStringLiteral("NIDialog"))
                     ? QFont(QStringLiteral("NIDialog"))
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // The brand sizes are the classic panel sizes, which match pixel heights here.
    font.setPixelSize(pointSize);
    return font;
}

QLabel* PlaceText(QWidget* panel, const branding::TextPlacement& t, int index) {
    auto* label = new QLabel(panel);
    label->setObjectName(QStringLiteral("brandText%1").arg(index));
    label->setFont(DialogFont(t.pointSize));
    label->setStyleSheet(QStringLiteral("color: %1; background-color: %2;")
                             .arg(ColourName(t.textColour), ColourName(t.backgroundColour)));
    label->setText(StatusQString(t.text));
    label->setAccessibleName(StatusQString(t.text));
    label->setToolTip(StatusQString(branding::kBuildText));
    label->adjustSize();
    label->move(t.left, t.top);
    label->show();
    return label;
}

// Fonts differ in width from the one the positions were made for; a text that would run into
// the next one is set a little smaller instead of being covered by it.
void ShrinkWhereCovered(const std::vector<QLabel*>& labels) {
    constexpr int kSmallestPixels = 8;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QLabel* label = labels[i];
        for (std::size_t j = 0; j < labels.size(); ++j) {
            while (j != i && label->geometry().intersects(labels[j]->geometry()) &&
                   label->geometry().left() < labels[j]->geometry().left() &&
                   label->font().pixelSize() > kSmallestPixels) {
                QFont smaller = label->font();
                smaller.setPixelSize(smaller.pixelSize() - 1);
                label->setFont(smaller);
                label->adjustSize();
            }
        }
    }
}

} // namespace

void ShowBrandBlock(ui::PanelSet& panels, int brand, const QString& programDir) {
    const auto block = branding::BrandBlockFor(brand);
    if (!block) {
        return;
    }
    Ui::PANEL& m = panels.PANEL();
    m.DECOlogoArea->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(ColourName(block->logoAreaColour)));
    if (block->logo) {
        m.PICTlogo->move(block->logo->left, block->logo->top);
        const QString file = QString::fromStdString(block->logo->bitmapFile);
        // A null pixmap (missing or unreadable file) simply leaves the picture empty.
        m.PICTlogo->setPixmap(QPixmap(QDir(BitmapFolder(programDir, file)).filePath(file)));
        m.PICTlogo->show();
    } else {
        m.PICTlogo->hide();
    }
    std::vector<QLabel*> labels;
    for (const branding::TextPlacement& t : block->texts) {
        labels.push_back(
            PlaceText(panels.Widget(ui::PanelId::PANEL), t, static_cast<int>(labels.size())));
    }
    ShrinkWhereCovered(labels);
}

} // namespace korvo::app
