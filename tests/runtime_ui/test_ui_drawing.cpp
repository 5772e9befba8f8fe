// What the panels show: dimmed controls look dimmed, a switch's state reads
// whatever its colours, rows inserted into a table keep their cells, and what
// a long callback sets is drawn while it works, with nothing else running.
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QColor>
#include <QHeaderView>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

#include <chrono>
#include <map>
#include <string>

#include "rs232.h"
#include "ui_fixture.h"
#include "utility.h"

namespace {

// Pixels of a widget's picture near the colour c (each channel within 24).
int PixelsNear(QWidget* w, QRgb c, QRect part = QRect()) {
    QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (part.isNull()) part = img.rect();
    int n = 0;
    for (int y = part.top(); y <= part.bottom() && y < img.height(); ++y)
        for (int x = part.left(); x <= part.right() && x < img.width(); ++x) {
            QRgb p = img.pixel(x, y);
            if (std::abs(qRed(p) - qRed(c)) <= 24 && std::abs(qGreen(p) - qGreen(c)) <= 24 &&
                std::abs(qBlue(p) - qBlue(c)) <= 24)
                ++n;
        }
    return n;
}

// The colour most of a widget's inside shows (inside its frame): its face,
// as "#rrggbb".
std::string Face(QWidget* w, QRect part = QRect()) {
    QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (part.isNull()) part = img.rect().adjusted(3, 3, -3, -3);
    std::map<QRgb, int> count;
    for (int y = part.top(); y <= part.bottom() && y < img.height(); ++y)
        for (int x = part.left(); x <= part.right() && x < img.width(); ++x) ++count[img.pixel(x, y)];
    QRgb face = 0;
    int most = 0;
    for (const auto& [c, n] : count)
        if (n > most) {
            most = n;
            face = c;
        }
    return QColor(face).name().toStdString();
}

// Pixels darker than mid-grey in a part of a widget (text, an arrow).
int DarkPixels(QWidget* w, QRect part) {
    QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = part.top(); y <= part.bottom() && y < img.height(); ++y)
        for (int x = part.left(); x <= part.right() && x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++n;
    return n;
}

}  // namespace

// A ring the user can choose in shows the face of the other entry fields
// (numbers and texts) and a drop-down arrow, with or without the arrow's
// column (742); a read-only ring looks like a read-only text field, without
// the arrow; a dimmed ring looks like a dimmed field.
TEST_F(UiTest, RingsLookLikeTheOtherEntryFields) {
    ASSERT_EQ(DisplayPanel(panel), 0);
    QWidget* ring = WidgetOf(panel, 11);
    QWidget* shownRing = WidgetOf(panel, 24);  // indicator
    QWidget* text = WidgetOf(panel, 4);
    QWidget* number = WidgetOf(panel, 2);
    QWidget* shownText = WidgetOf(panel, 25);  // indicator
    ASSERT_TRUE(ring && shownRing && text && number && shownText);
    const std::string entry = Face(text);
    EXPECT_EQ(Face(number), entry);
    // The arrow stands at the right end, where the ring's text does not reach.
    auto arrowPart = [](QWidget* w) { return QRect(w->width() - 20, 3, 17, w->height() - 6); };
    for (int arrows : {1, 0}) {
        SCOPED_TRACE(arrows ? "with the arrow's column" : "742 = 0");
        ASSERT_EQ(SetCtrlAttribute(panel, 11, ATTR_742, arrows), 0);
        EXPECT_EQ(Face(ring), entry) << "a usable ring has not the face of the entry fields";
        EXPECT_GT(DarkPixels(ring, arrowPart(ring)), 4) << "nothing shows that the ring offers a choice";
    }
    EXPECT_EQ(Face(shownRing), Face(shownText)) << "a read-only ring does not look like a read-only field";
    EXPECT_EQ(DarkPixels(shownRing, arrowPart(shownRing)), 0) << "a read-only ring shows an arrow";
    EXPECT_GT(DarkPixels(shownRing, QRect(3, 3, 40, shownRing->height() - 6)), 4) << "its value is not shown";

    ASSERT_EQ(SetCtrlAttribute(panel, 11, ATTR_DIMMED, 1), 0);
    ASSERT_EQ(SetCtrlAttribute(panel, 4, ATTR_DIMMED, 1), 0);
    EXPECT_EQ(Face(ring), Face(text)) << "a dimmed ring does not look like a dimmed field";
    EXPECT_NE(Face(ring), entry) << "a dimmed ring looks usable";
    EXPECT_EQ(DarkPixels(ring, arrowPart(ring)), 0) << "the arrow of a dimmed ring is not dimmed";
    ASSERT_EQ(SetCtrlAttribute(panel, 11, ATTR_DIMMED, 0), 0);
    EXPECT_EQ(Face(ring), entry);
}

// A dimmed table shows no active cell: the cell looks like the cells around
// it, and the cell cursor comes back when the table is undimmed.
TEST_F(UiTest, DimmedTableShowsNoActiveCell) {
    ASSERT_EQ(DisplayPanel(panel), 0);
    auto* tw = WidgetAs<QTableWidget>(panel, 13);
    ASSERT_NE(tw, nullptr);
    ASSERT_EQ(SetActiveTableCell(panel, 13, MakePoint(2, 1)), 0);  // "idle" of row 1
    auto cell = [tw](int row, int col) {
        return tw->visualRect(tw->model()->index(row, col)).translated(tw->viewport()->pos()).adjusted(1, 1, -1, -1);
    };
    const QRect active = cell(0, 1), other = cell(1, 1);  // both read "idle"
    ASSERT_FALSE(active.isEmpty());
    EXPECT_NE(Face(tw, active), Face(tw, other)) << "the active cell does not show while the table is usable";
    ASSERT_EQ(SetCtrlAttribute(panel, 13, ATTR_DIMMED, 1), 0);
    EXPECT_EQ(Face(tw, active), Face(tw, other)) << "a dimmed table shows its active cell";
    const QImage dimmed = tw->grab().toImage();
    EXPECT_TRUE(dimmed.copy(active) == dimmed.copy(other)) << "the active cell of a dimmed table looks unlike its neighbour";
    // Nor do the row labels mark the row of the active cell.
    ASSERT_EQ(SetActiveTableCell(panel, 13, MakePoint(2, 3)), 0);
    const QRect labels(0, 0, tw->verticalHeader()->width(), tw->height());
    EXPECT_TRUE(tw->grab().toImage().copy(labels) == dimmed.copy(labels)) << "the row labels show the active row";
    ASSERT_EQ(SetActiveTableCell(panel, 13, MakePoint(2, 1)), 0);
    ASSERT_EQ(SetCtrlAttribute(panel, 13, ATTR_DIMMED, 0), 0);
    EXPECT_NE(Face(tw, active), Face(tw, other)) << "the active cell did not come back";
}

// A dimmed control draws as the style draws a disabled one, whatever colours
// the program gave it; undimmed it shows them again.
TEST_F(UiTest, DimmedControlsLookDimmedWhateverTheirColours) {
    ASSERT_EQ(DisplayPanel(panel), 0);
    const QRgb text = qRgb(0xFF, 0x00, 0x00), back = qRgb(0x00, 0xC0, 0x00);
    const struct {
        int control;
        const char* what;
        bool hasBack;
    } cases[] = {
        {2, "count field (numeric int)", true},
        {3, "numeric double", true},
        {4, "string", true},
        {10, "radio button", false},
        {9, "binary switch", false},
        {11, "ring", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SetCtrlAttribute(panel, c.control, ATTR_TEXT_COLOR, 0xFF0000), 0);
        if (c.hasBack) {
            ASSERT_EQ(SetCtrlAttribute(panel, c.control, ATTR_TEXT_BGCOLOR, 0x00C000), 0);
        }
        QWidget* w = WidgetOf(panel, c.control);
        ASSERT_NE(w, nullptr);
        EXPECT_GT(PixelsNear(w, text), 0);
        if (c.hasBack) {
            EXPECT_GT(PixelsNear(w, back), 20);
        }

        ASSERT_EQ(SetCtrlAttribute(panel, c.control, ATTR_DIMMED, 1), 0);
        EXPECT_EQ(PixelsNear(w, text), 0) << "the program's text colour shows through the dimming";
        if (c.hasBack) {
            EXPECT_EQ(PixelsNear(w, back), 0) << "the program's background shows through";
        }

        ASSERT_EQ(SetCtrlAttribute(panel, c.control, ATTR_DIMMED, 0), 0);
        EXPECT_GT(PixelsNear(w, text), 0) << "undimmed, the colours come back";
        if (c.hasBack) {
            EXPECT_GT(PixelsNear(w, back), 20);
        }
    }
}

// The on and off colours fill the switch; its texts keep the text colour, so
// the state reads even when both colours are the panel's own.
TEST_F(UiTest, SwitchStateReadsWhateverItsColours) {
    ASSERT_EQ(DisplayPanel(panel), 0);
    QWidget* w = WidgetOf(panel, 9);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(SetCtrlAttribute(panel, 9, ATTR_TEXT_COLOR, COLOR_BLACK), 0);
    ASSERT_EQ(SetCtrlAttribute(panel, 9, ATTR_ON_COLOR, COLOR_PANEL), 0);
    ASSERT_EQ(SetCtrlAttribute(panel, 9, ATTR_OFF_COLOR, COLOR_PANEL), 0);
    const QRect onText(w->width() * 3 / 4, 0, w->width() / 4, w->height());  // "Reverse"
    const QRect offText(0, 0, w->width() / 5, w->height());                  // "Normal"
    const QRgb black = qRgb(0, 0, 0);

    ASSERT_EQ(SetCtrlVal(panel, 9, 1), 0);
    const QImage on = w->grab().toImage();
    EXPECT_GT(PixelsNear(w, black, onText), 0) << "the on text is not drawn";
    EXPECT_GT(PixelsNear(w, black, offText), 0) << "the off text is not drawn";
    ASSERT_EQ(SetCtrlVal(panel, 9, 0), 0);
    const QImage off = w->grab().toImage();
    EXPECT_GT(PixelsNear(w, black, onText), 0);
    EXPECT_NE(on, off) << "on and off look the same";

    // Coloured, the slide takes the on colour only while on.
    const QRgb blue = qRgb(0, 0, 0xFF);
    ASSERT_EQ(SetCtrlAttribute(panel, 9, ATTR_ON_COLOR, COLOR_BLUE), 0);
    EXPECT_EQ(PixelsNear(w, blue), 0);
    ASSERT_EQ(SetCtrlVal(panel, 9, 1), 0);
    EXPECT_GT(PixelsNear(w, blue), 20);
    EXPECT_EQ(PixelsNear(w, blue, onText), 0) << "the on colour is on the text, not the slide";
}

// Rows inserted before others: the cells below keep their values, kinds and
// buttons, and a button reports the row it stands in now.
TEST_F(UiTest, RowsInsertedOneByOneKeepTheCellsBelow) {
    ASSERT_EQ(SetTableCellVal(panel, 13, MakePoint(4, 1), "First"), 0);
    for (int k = 0; k < 3; ++k) ASSERT_EQ(InsertTableRows(panel, 13, 1, 1, CELL_USE_COLUMN), 0);
    auto* tw = WidgetAs<QTableWidget>(panel, 13);
    ASSERT_NE(tw, nullptr);
    ASSERT_EQ(tw->rowCount(), 6);
    auto* button = qobject_cast<QPushButton*>(tw->cellWidget(3, 3));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("First"));
    EXPECT_EQ(tw->item(3, 0)->text(), QStringLiteral("100"));
    EXPECT_EQ(tw->verticalHeaderItem(3)->text(), QStringLiteral("P1"));
    Events().clear();
    button->click();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].event, EVENT_COMMIT);
    EXPECT_EQ(Events()[0].d1, 4);  // row
    EXPECT_EQ(Events()[0].d2, 4);  // column
    // Deleting the new rows brings it back to row 1.
    ASSERT_EQ(DeleteTableRows(panel, 13, 1, 3), 0);
    Events().clear();
    button->click();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].d1, 1);
    EXPECT_EQ(tw->rowCount(), 3);
}

// A table draws its grid and frame in its frame colour and its empty area in
// its background colour, and follows when the program changes them.
TEST_F(UiTest, TableDrawsGridFrameAndBackgroundInTheProgramsColours) {
    ASSERT_EQ(DisplayPanel(panel), 0);
    auto* tw = WidgetAs<QTableWidget>(panel, 13);
    ASSERT_NE(tw, nullptr);
    const struct {
        int colour;
        QRgb rgb;
    } frames[] = {{0xFF0000, qRgb(0xFF, 0, 0)}, {0x0000FF, qRgb(0, 0, 0xFF)}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.colour);
        ASSERT_EQ(SetCtrlAttribute(panel, 13, ATTR_FRAME_COLOR, f.colour), 0);
        const QRect top(0, 0, tw->width(), 1);
        EXPECT_GT(PixelsNear(tw, f.rgb, top), tw->width() / 2) << "the frame is not in the frame colour";
        // The grid line right of the first column, over the rows.
        const int x = tw->viewport()->x() + tw->columnViewportPosition(1) - 1;
        const QRect grid(x - 1, tw->viewport()->y(), 3, 3 * 20);
        EXPECT_GT(PixelsNear(tw, f.rgb, grid), 40) << "the grid is not in the frame colour";
    }
    ASSERT_EQ(SetCtrlAttribute(panel, 13, ATTR_1513, 0x00C000), 0);
    ASSERT_EQ(DeleteTableRows(panel, 13, 1, -1), 0);
    const QRect inside = tw->viewport()->geometry();
    EXPECT_GT(PixelsNear(tw, qRgb(0, 0xC0, 0), inside), inside.width() * inside.height() / 2)
        << "the empty table is not in its background colour";
}

// ---- drawing while a callback works

namespace {

// A quiet serial line: nothing ever answers on it.
struct QuietLine {
    int master = -1, slave = -1;
    QuietLine() {
        char name[256] = "";
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
        path = name;
        setenv("KELMORA_PORTS", ("COM77=" + path).c_str(), 1);
        setenv("KELMORA_PORTS_DETECT", "0", 1);
    }
    ~QuietLine() {
        CloseCom(7);
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
        unsetenv("KELMORA_PORTS");
    }
    std::string path;
};

}  // namespace

// While a callback waits (Delay, or a serial read that gets no answer), what
// it set is drawn on the screen; no timer tick, close, key press or other
// callback runs until it returns, and then they do.
TEST_F(UiTest, LongCallbackIsDrawnWhileItWaitsAndNothingRunsInBetween) {
    QuietLine line;
    ASSERT_FALSE(line.path.empty());
    ASSERT_EQ(OpenComConfig(7, "COM77", 9600, 0, 8, 1, 512, 512), 0);
    ASSERT_EQ(SetComTime(7, 0.4), 0);
    const struct {
        const char* wait;
        std::function<void()> run;
    } cases[] = {
        {"Delay", [] { Delay(0.4); }},
        {"serial read", [] {
             char buf[8];
             ComRd(7, buf, 8);
         }},
    };
    ASSERT_EQ(DisplayPanel(panel), 0);
    ProcessSystemEvents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait);
        ASSERT_EQ(SetCtrlVal(panel, 5, "Idle"), 0);
        ProcessSystemEvents();
        ASSERT_EQ(UiTest_CtrlShownOnScreen(panel, 5), 1);
        bool working = false;
        int drawnWhileWorking = 0, callbacksWhileWorking = 0;
        UiTest_SetDrawHook([&] {
            if (!working) return;
            if (UiTest_CtrlShownOnScreen(panel, 5) == 1) ++drawnWhileWorking;
            // Events that would call the program arrive meanwhile.
            if (QWidget* win = WidgetOf(panel, 0) ? WidgetOf(panel, 0)->window() : nullptr) {
                QCoreApplication::postEvent(win, new QCloseEvent);
                QCoreApplication::postEvent(WidgetOf(panel, 2),
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier));
            }
        });
        Events().clear();
        OnEvent() = [&](const Ev& e) {
            if (working) {
                ++callbacksWhileWorking;
                return;
            }
            if (e.event == EVENT_COMMIT && e.control == 7) {
                working = true;
                SetCtrlVal(panel, 5, "Working");
                c.run();
                working = false;
            }
        };
        ASSERT_EQ(SetCtrlAttribute(panel, 21, ATTR_ENABLED, 1), 0);
        UiTest_Commit(panel, 7);
        UiTest_SetDrawHook(nullptr);
        ASSERT_EQ(SetCtrlAttribute(panel, 21, ATTR_ENABLED, 0), 0);
        EXPECT_GT(drawnWhileWorking, 0) << "\"Working\" never reached the screen during the wait";
        EXPECT_EQ(callbacksWhileWorking, 0);
        // What waited runs once the callback has returned.
        OnEvent() = nullptr;
        for (int i = 0; i < 50; ++i) {
            ProcessSystemEvents();
            bool tick = false, close = false, key = false;
            for (const Ev& e : Events()) {
                tick |= e.event == EVENT_TIMER_TICK;
                close |= e.event == EVENT_CLOSE;
                key |= e.event == EVENT_KEYPRESS && e.d1 == KEY_F5;
            }
            if (close && key) break;
            Delay(0.01);
        }
        bool close = false, key = false;
        for (const Ev& e : Events()) {
            close |= e.event == EVENT_CLOSE;
            key |= e.event == EVENT_KEYPRESS && e.d1 == KEY_F5;
        }
        EXPECT_TRUE(close) << "the close event was lost";
        EXPECT_TRUE(key) << "the key press was lost";
    }
}

// A started program can be waited for with a bound.
TEST(RuntimeLaunch, WaitForAStartedProgramWithABound) {
    int h = 0;
    ASSERT_EQ(LaunchExecutableEx("sleep 0.5", &h), 0);
    ASSERT_GT(h, 0);
    EXPECT_EQ(ExecutableHasTerminated(h), 0);
    EXPECT_FALSE(WaitForExecutable(h, 0.05));
    EXPECT_TRUE(WaitForExecutable(h, 30));
    EXPECT_EQ(ExecutableHasTerminated(h), 1);
    EXPECT_EQ(RetireExecutableHandle(h), 0);
    EXPECT_LT(ExecutableHasTerminated(h), 0);
    int none = 7;
    EXPECT_LT(LaunchExecutableEx("no-such-program-here", &none), 0);
    EXPECT_EQ(none, 0);
}
