// The main window as designed: names, captions, regions, tool bar, menu and
// the editor's starting state.
#include "editor/PaintBoxWidget.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/rx/TRxSpinEdit.h"
#include "tests/app/MainWindowFixture.h"
#include "widgets/ButtonsXP.h"

#include <QAction>
#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <vector>

namespace pix::test {
namespace {

// Compares the freshly built main window with literal expected values: object names, captions,
// number ranges, pixel geometry, menu order and the first image. The fixture gives each test its
// own form, built but not yet shown, so tests that measure regions or read the painted view call
// showForm() first, while the rest read the form's public fields directly. Positions come from
// inWindow, which maps a widget's top left corner into its top-level window, so nested widgets can
// be compared in one coordinate system. Tables of expected rows drive most loops, and SCOPED_TRACE
// puts the row's name into a failure message.
QRect inWindow(const QWidget* widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

TEST_F(MainWindow, EveryControlCarriesItsDesignName) {
    for (const char* name : {"Panel1", "Panel2", "ScrollBox1", "PaintBox1", "StatusBar1",
                             "BitBtnXP1", "BitBtn2", "BitBtnXP2", "BitBtnXP3", "BitBtnXP4",
                             "BreitEd", "HochEd", "ZoomEd", "SchabloneCheck", "MainMenu1"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(form.findChild<QWidget*>(QString::fromLatin1(name)), nullptr);
    }
    // Menu entries are QAction objects, not widgets, so they need a search of their own; the menu
    // bar itself is a QWidget and belongs in the list above.
    for (const char* name : {"ffnen1", "Speichern1", "SpeichernalsBlatt1", "N1", "Drucken1",
                             "Mehreredrucken1", "Druckereinrichten1", "N3", "Fotoscannen1",
                             "Scannerauswhlen1", "N2", "Beenden1", "ber1"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(form.findChild<QAction*>(QString::fromLatin1(name)), nullptr);
    }
    // Ties the object name to the field: the search by name must return the very object that the
    // form's member points to.
    EXPECT_EQ(form.findChild<TRxSpinEdit*>(QStringLiteral("ZoomEd")), form.ZoomEd);
}

TEST_F(MainWindow, EditorPanelControlsAndDefaults) {
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Breite in mm:"));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("Höhe in mm:"));
    EXPECT_EQ(form.Label3->text(), QStringLiteral("Vergrößerung:"));
    EXPECT_EQ(form.SchabloneCheck->text(), QStringLiteral("Schablone anzeigen"));
    EXPECT_TRUE(form.SchabloneCheck->isChecked());
    struct Edit {
        TRxSpinEdit* edit;
        double min, max, value;
    };
    // The values are whole numbers, which a double holds exactly, so plain equality is enough. The
    // starting 35 and 45 match the size of the starting image checked further down.
    for (const Edit& e : {Edit{form.BreitEd, 1, 210, 35}, Edit{form.HochEd, 1, 297, 45},
                          Edit{form.ZoomEd, 10, 1000, 100}}) {
        SCOPED_TRACE(e.edit->objectName().toStdString());
        EXPECT_EQ(e.edit->valueType(), TRxSpinEdit::ValueType::Integer);
        EXPECT_EQ(e.edit->minValue(), e.min);
        EXPECT_EQ(e.edit->maxValue(), e.max);
        EXPECT_EQ(e.edit->value(), e.value);
    }
}

TEST_F(MainWindow, FrameAndRegions) {
    showForm();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Valdrune Pixamund 1.0"));
    // frameGeometry() includes the window frame, unlike size(), so the regions below are measured
    // from form.size() and not from 780 x 580.
    EXPECT_EQ(form.frameGeometry(), QRect(192, 122, 780, 580));
    EXPECT_FALSE(form.minimumSize() == form.maximumSize()) << "sizeable";

    // The menu bar's height depends on font and style, so it is read at run time instead of being
    // fixed like the other heights.
    const int top = form.MainMenu1->height();
    const QSize client = form.size();
    EXPECT_EQ(inWindow(form.Panel1), QRect(0, top, client.width(), 49));
    EXPECT_EQ(inWindow(form.StatusBar1), QRect(0, client.height() - 19, client.width(), 19));
    // What remains between the bars: a client height of 550 with a 22 pixel menu bar would leave
    // 550 - 22 - 49 - 19 = 460.
    const int middle = client.height() - top - 49 - 19;
    EXPECT_EQ(inWindow(form.Panel2), QRect(0, top + 49, 185, middle));
    EXPECT_EQ(inWindow(form.ScrollBox1), QRect(185, top + 49, client.width() - 185, middle));
    EXPECT_EQ(form.PaintBox1->size(), form.ScrollBox1->viewport()->size()) << "fills the box";
    EXPECT_EQ(form.PaintBox1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(form.StatusBar1->currentMessage().isEmpty());

    // The regions follow the window's size.
    form.resize(900, 700);
    // Lets pending resize and layout events arrive before the regions are measured again.
    QApplication::processEvents();
    // Panel2 keeps its 185 pixels and the scroll box takes the rest, here 715.
    EXPECT_EQ(inWindow(form.ScrollBox1).width(), 900 - 185);
    EXPECT_EQ(form.PaintBox1->size(), form.ScrollBox1->viewport()->size());
    // A raster kept from before the resize would still have the old size.
    EXPECT_EQ(form.PaintBox1->raster().size(), form.PaintBox1->size()) << "view rebuilt";
}

TEST_F(MainWindow, ToolBarButtons) {
    struct Button {
        TBitBtnXP* button;
        const char* caption;
        int left, width;
        bool enabled;
    };
    // Neighbouring buttons are 7 pixels apart: 8 + 145 + 7 = 160, then 160 + 145 + 7 = 312, and so
    // on.
    const Button buttons[] = {
        {form.BitBtnXP1, "Bild öffnen...", 8, 145, true},
        {form.BitBtn2, "Einzeln speichern...", 160, 145, true},
        {form.BitBtnXP2, "Blatt speichern/drucken...", 312, 177, true},
        {form.BitBtnXP3, "Drucker einrichten...", 496, 145, true},
        {form.BitBtnXP4, "Beenden", 648, 97, true},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.caption);
        EXPECT_EQ(b.button->parentWidget(), form.Panel1);
        // The 8 pixels above, the height of 33 and 8 pixels below add up to the panel's 49.
        EXPECT_EQ(b.button->geometry(), QRect(b.left, 8, b.width, 33));
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.button->isEnabled(), b.enabled);
        EXPECT_FALSE(b.button->icon().isNull());
        EXPECT_FALSE(b.button->isDefault()) << "the main window has no default button";
    }
    EXPECT_EQ(form.BitBtnXP4->kind(), TBitBtnXP::Kind::Cancel);
    const QSize glyph = form.BitBtnXP3->iconSize();
    EXPECT_NE(form.BitBtnXP3->icon().pixmap(glyph, QIcon::Normal).toImage(),
              form.BitBtnXP3->icon().pixmap(glyph, QIcon::Disabled).toImage())
        << "own disabled glyph";
}

TEST_F(MainWindow, MenuBarAsDesigned) {
    struct Item {
        const char* name;
        const char* caption; // nullptr: separator
        bool enabled;
    };
    // Rows are compared by index, so their order here is the order required in the menu.
    const std::vector<Item> datei = {
        {"ffnen1", "Öffnen", true},
        {"Speichern1", "Speichern einzeln...", true},
        {"SpeichernalsBlatt1", "Mehrere speichern als Blatt...", true},
        {"N1", nullptr, true},
        {"Drucken1", "Drucken einzeln", true},
        {"Mehreredrucken1", "Mehrere drucken...", true},
        {"Druckereinrichten1", "Drucker einrichten...", true},
        {"N3", nullptr, true},
        {"Fotoscannen1", "Foto scannen...", true},
        {"Scannerauswhlen1", "Scanner auswählen...", true},
        {"N2", nullptr, true},
        {"Beenden1", "Beenden", true},
    };
    const std::vector<Item> hilfe = {{"Anleitung1", "Anleitung", true}, {"ber1", "Über...", true}};

    const QList<QAction*> menus = form.MainMenu1->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("Datei"));
    EXPECT_EQ(menus[0]->menu(), form.Datei1);
    EXPECT_EQ(menus[1]->text(), QStringLiteral("Bearbeiten"));
    EXPECT_EQ(menus[1]->menu(), form.Bearbeiten1);
    EXPECT_EQ(menus[2]->text(), QStringLiteral("Hilfe"));
    EXPECT_EQ(menus[2]->menu(), form.Hilfe1);

    // Both pairs must have the same type for the braced list to compile; the list holds copies of
    // the two tables, which live until the loop ends.
    for (const auto& [menu, items] :
         {std::pair{form.Datei1, datei}, std::pair{form.Hilfe1, hilfe}}) {
        const QList<QAction*> actions = menu->actions();
        // Ends the test on a different count, since the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(actions.size(), qsizetype(items.size()));
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            const QAction* action = actions[qsizetype(i)];
            SCOPED_TRACE(item.name);
            EXPECT_EQ(action->objectName(), QString::fromLatin1(item.name));
            EXPECT_EQ(action->isSeparator(), item.caption == nullptr);
            if (item.caption != nullptr) {
                EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
            }
            EXPECT_EQ(action->isEnabled(), item.enabled);
            EXPECT_TRUE(action->shortcut().isEmpty());
            EXPECT_FALSE(action->text().contains(QLatin1Char('&'))) << "no accelerator letter";
        }
    }
    // The loop above visits only entries inside two menus, so the captions on the bar itself are
    // checked here.
    for (const QAction* menu : menus)
        EXPECT_FALSE(menu->text().contains(QLatin1Char('&')));

    // "Bearbeiten" starts with undo and redo, the only items with shortcut
    // keys, and both disabled while there is nothing to undo or redo.
    const QList<QAction*> edit = form.Bearbeiten1->actions();
    // Only the first two entries are fixed; more may follow them.
    ASSERT_GE(edit.size(), 2);
    EXPECT_EQ(edit[0], form.Rueckgaengig1);
    EXPECT_EQ(edit[0]->objectName(), QStringLiteral("Rueckgaengig1"));
    EXPECT_EQ(edit[0]->text(), QStringLiteral("Rückgängig"));
    EXPECT_FALSE(edit[0]->isEnabled());
    // An action can hold several shortcuts, so this asks whether the key is among them; redo below
    // needs two.
    EXPECT_TRUE(edit[0]->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Z"))));
    EXPECT_EQ(edit[1], form.Wiederholen1);
    EXPECT_EQ(edit[1]->objectName(), QStringLiteral("Wiederholen1"));
    EXPECT_EQ(edit[1]->text(), QStringLiteral("Wiederholen"));
    EXPECT_FALSE(edit[1]->isEnabled());
    EXPECT_TRUE(edit[1]->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Shift+Z"))));
    EXPECT_TRUE(edit[1]->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Y"))));
}

TEST_F(MainWindow, StartsWithAWhite35x45ImageAtTheFramesOrigin) {
    const TDib& dib = form.CurrentDib.get();
    ASSERT_NE(dib.Bits, nullptr);
    EXPECT_EQ(dib.Info->bmiHeader.biWidth, 35);
    EXPECT_EQ(dib.Info->bmiHeader.biHeight, 45);
    EXPECT_EQ(dib.Info->bmiHeader.biBitCount, 24);
    // LineBytes counts row padding too: 35 pixels of 3 bytes make 105, which a DIB rounds up to
    // 108, so 108 * 45 = 4860 bytes.
    const std::size_t bytes = std::size_t(dib.LineBytes) * 45;
    // Each byte must be 255, the padding included; three such bytes make a white pixel.
    EXPECT_EQ(std::count(dib.Bits, dib.Bits + bytes, std::uint8_t(255)), std::ptrdiff_t(bytes));

    EXPECT_EQ(form.State.ImageOffsetX, 0.0);
    EXPECT_EQ(form.State.ImageOffsetY, 0.0);
    EXPECT_EQ(form.State.ImageWidthMm, 35.0);
    EXPECT_FALSE(form.State.Dragging);
    EXPECT_EQ(form.OpenDialog1.Filter, QString::fromUtf8(GetDIBOpenFilter()));
    EXPECT_EQ(MainForm, &form);
}

TEST_F(MainWindow, ViewShowsTheFrameAndRepaintsAtOnce) {
    showForm();
    const QImage before = form.PaintBox1->raster();
    ASSERT_EQ(before.size(), form.PaintBox1->size());
    EXPECT_GT(form.State.FrameWidthPx, 0);
    // The corner lies outside the frame, which is centred in the view.
    EXPECT_EQ(before.pixelColor(0, 0), QColor(128, 128, 128)) << "grey surround";

    // Every input repaints synchronously: no event loop between.
    form.SchabloneCheck->setChecked(false);
    // Read straight after the change, so a repaint that was merely scheduled would leave the old
    // picture and fail the comparison.
    const QImage plain = form.PaintBox1->raster();
    EXPECT_NE(plain, before);
    // Compared with the picture without the overlay, so the difference comes from the height
    // alone, changed from 45 to 60.
    form.HochEd->setValue(60);
    EXPECT_NE(form.PaintBox1->raster(), plain);
}

} // namespace
} // namespace pix::test
