// Brenta's panel as the technician sees it: the unit picture in front over
// the unit ring, the open-sensor mark hiding the measured value, and every
// text of the language table where the table puts it.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include "brenta2_fixture.h"
#include "charset.h"

using namespace b2;

namespace {

// The widget that shows a control.
QWidget* WidgetOf(int panel, int control) {
    for (QWidget* w : QApplication::allWidgets()) {
        QVariant p = w->property("kui_panel"), c = w->property("kui_ctrl");
        if (p.isValid() && c.isValid() && p.toInt() == panel && c.toInt() == control) return w;
    }
    return nullptr;
}

// The control drawn on top at a point of its page (the last visible sibling
// there in the stacking order), 0 when none.
int TopControlAt(QWidget* canvas, QPoint at) {
    int top = 0;
    for (QObject* o : canvas->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isHidden() || !w->geometry().contains(at)) continue;
        QVariant c = w->property("kui_ctrl");
        if (c.isValid()) top = c.toInt();
    }
    return top;
}

}  // namespace

// The unit picture of the type group and unit comes to the front over the
// unit ring: deg.C (81) or deg.F (82) for temperatures, 83 or 84 for the
// types 9, 11 and 12 with unit 0 or 1.
TEST_F(Brenta2Test, UnitPictureInFrontOverTheUnitRing) {
    Start();
    const struct {
        int type, unit, picture;
    } cases[] = {
        {11, 0, 83}, {11, 1, 84}, {9, 0, 83}, {12, 1, 84}, {1, 0, 81}, {1, 1, 82}, {10, 1, 82}, {0, 0, 81},
        {8, 1, 82},  {9, 1, 84},  {10, 0, 81}, {12, 0, 83}, {0, 1, 82},
    };
    QWidget* ring = WidgetOf(_vgP1, 46);
    ASSERT_NE(ring, nullptr);
    // The middle of the ring's text, left of its arrow.
    const QPoint text(ring->x() + ring->width() / 3, ring->y() + ring->height() / 2);
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " unit " + std::to_string(c.unit));
        _mf_20_Type__SV(c.type);
        _mf_20_Unit__SV(c.unit);
        UiTest_Commit(_vgP1, 46);  // the unit ring's own callback
        EXPECT_EQ(TopControlAt(ring->parentWidget(), text), c.picture);
    }
}

// The four unit symbols beside the input range and the offsets show the
// picture of the type's own unit for mV, V and mA, and of the chosen unit
// for every other type: the source picture 88 for unit 0, 89 for unit 1,
// 91 for type 9, 90 for type 11 and 92 for type 12.
TEST_F(Brenta2Test, UnitSymbolsOfEveryTypeAndUnit) {
    Start();
    const int symbols[4] = {P1_US_LO, P1_US_HI, P1_US1_OS, P1_US2_OS};
    const std::set<std::string> sources = {UiTest_PictureFile(_vgP1, 88), UiTest_PictureFile(_vgP1, 89),
                                           UiTest_PictureFile(_vgP1, 90), UiTest_PictureFile(_vgP1, 91),
                                           UiTest_PictureFile(_vgP1, 92)};
    ASSERT_EQ(sources.size(), 5u) << "the five source pictures differ";
    for (int type = 0; type <= 12; type++)
        for (int unit : {0, 1}) {
            SCOPED_TRACE("type " + std::to_string(type) + " unit " + std::to_string(unit));
            const int source = type == 9 ? 91 : type == 11 ? 90 : type == 12 ? 92 : unit == 0 ? 88 : 89;
            _mf_20_Type__SV(type);
            _mf_20_Unit__SV(unit);
            UiTest_Commit(_vgP1, P1_UNIT);
            for (int s : symbols) EXPECT_EQ(UiTest_PictureFile(_vgP1, s), UiTest_PictureFile(_vgP1, source)) << s;
        }
}

// With an open sensor the mark covers the value: what the field shows does
// not depend on the value behind it. Without, the value covers the mark.
TEST_F(Brenta2Test, OpenMarkAndValueDoNotDrawOverEachOther) {
    Start();
    _mf_20_Type__SV(10);
    _ff_20_MSPV__Set_Precision();
    _ff_20_MSPV__Decoder();
    const struct {
        int page, value, mark;
    } fields[] = {
        {1, 20, 22}, {1, 10, 21}, {1, 8, 19}, {2, 5, 7}, {2, 3, 6}, {2, 2, 4},
    };
    for (int open = 1; open <= 3; ++open) {
        short words[3] = {256, 256, 256};
        words[open - 1] = 0x7FFF;
        _mf_20_MSPV__fr_FILE_to_GUI(words);
        for (const auto& f : fields) {
            const int panel = f.page == 1 ? _vgP1 : _vgP2;
            const bool isOpen = f.value == fields[open - 1].value || f.value == fields[open + 2].value;
            SCOPED_TRACE("page " + std::to_string(f.page) + " value " + std::to_string(f.value) +
                         (isOpen ? " open" : " not open"));
            SetActiveTabPage(_vhgG20, 2, f.page - 1);  // a page is laid out while it is shown
            QWidget* value = WidgetOf(panel, f.value);
            ASSERT_NE(value, nullptr);
            QWidget* canvas = value->parentWidget();
            const QRect inner = value->geometry().adjusted(3, 3, -3, -3);
            const double shown = isOpen ? 3276.7 : 25.6;
            ASSERT_EQ(SetCtrlVal(panel, f.value, shown), 0);
            const QImage a = canvas->grab(inner).toImage();
            ASSERT_EQ(SetCtrlVal(panel, f.value, shown + 1111.1), 0);
            const QImage b = canvas->grab(inner).toImage();
            if (isOpen) {
                EXPECT_EQ(a, b) << "the value shows through the open mark";
                EXPECT_EQ(TopControlAt(canvas, inner.center()), f.mark);
            } else {
                EXPECT_NE(a, b) << "the value is hidden";
                EXPECT_EQ(TopControlAt(canvas, inner.center()), f.value);
            }
        }
    }
}

// Every text of the language table lands on the control and attribute the
// table names, in each language.
TEST_F(Brenta2Test, LanguageTableTextsOnTheirControls) {
    Start();
    enum Where { MENU, ITEM, TAB, TEXT, LABEL, ONOFF };
    // Page 0 is _vgP1, page 1 _vgP2, -1 the menu bar or the tab control.
    const struct {
        int id, page, control;
        Where where;
    } table[] = {
        {50100, -1, 2, MENU},    {50101, -1, 5, ITEM},    {50200, -1, 6, MENU},    {50201, -1, 7, ITEM},
        {50202, -1, 8, ITEM},    {50203, -1, 9, ITEM},    {50300, -1, 10, MENU},   {50301, -1, 11, ITEM},
        {50400, -1, 12, MENU},   {50401, -1, 13, ITEM},   {51701, -1, 0, TAB},     {51702, -1, 1, TAB},
        {63601, 0, 75, TEXT},    {63603, 0, 45, LABEL},   {63604, 0, 43, LABEL},   {63605, 0, 42, LABEL},
        {23501, 0, 77, TEXT},    {23502, 0, 59, LABEL},   {23503, 0, 60, LABEL},   {80201, 0, 79, TEXT},
        {80202, 0, 23, TEXT},    {80203, 0, 26, LABEL},   {80204, 0, 25, LABEL},   {80205, 0, 80, LABEL},
        {80206, 0, 95, ONOFF},   {63501, 0, 62, LABEL},   {63502, 0, 61, LABEL},   {16801, 0, 112, TEXT},
        {61501, 0, 67, TEXT},    {61502, 0, 44, LABEL},   {61503, 0, 46, LABEL},   {61504, 0, 33, LABEL},
        {61505, 0, 32, LABEL},   {61506, 0, 35, TEXT},    {61507, 0, 130, TEXT},   {63301, 0, 66, TEXT},
        {63305, 0, 65, TEXT},    {63306, 0, 117, LABEL},  {63307, 0, 48, LABEL},   {61504, 0, 3, LABEL},
        {61505, 0, 2, LABEL},    {61506, 0, 5, TEXT},     {61507, 0, 132, TEXT},   {63303, 0, 12, LABEL},
        {63302, 0, 11, LABEL},   {59101, 0, 64, TEXT},    {59102, 0, 63, TEXT},    {61502, 1, 71, TEXT},
        {88901, 1, 72, TEXT},    {88902, 1, 86, TEXT},    {88903, 1, 87, TEXT},    {88904, 1, 88, TEXT},
        {88905, 1, 107, TEXT},   {88906, 1, 57, LABEL},   {88906, 1, 47, LABEL},   {88906, 1, 44, LABEL},
        {88906, 1, 35, LABEL},   {88907, 1, 54, LABEL},   {88907, 1, 42, LABEL},   {88907, 1, 38, LABEL},
        {88907, 1, 32, LABEL},   {80206, 1, 8, ONOFF},    {59101, 1, 17, TEXT},    {59102, 1, 10, TEXT},
    };
    const int languageItem[4] = {0, 7, 8, 9};
    const int charsets[4] = {0, CHARSET_DEFAULT, CHARSET_BIG5, CHARSET_GB2312};
    for (int lang : {3, 2, 1}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        UiTest_SelectMenu(_vhgMenu20, languageItem[lang]);
        FILE* db = std::fopen("lang/Wenlo_lang.dat", "rb");
        ASSERT_NE(db, nullptr);
        for (const auto& t : table) {
            char want[256] = "";
            ASSERT_EQ(_fn_Lang_File_1301_Query(db, t.id, lang, want), 0) << t.id;
            const int panel = t.page == 0 ? _vgP1 : _vgP2;
            char got[512] = "", off[512] = "";
            switch (t.where) {
                case MENU: GetMenuBarAttribute(_vhgMenu20, t.control, ATTR_MENU_NAME, got); break;
                case ITEM: GetMenuBarAttribute(_vhgMenu20, t.control, ATTR_ITEM_NAME, got); break;
                case TAB: GetTabPageAttribute(_vhgG20, 2, t.control, ATTR_LABEL_TEXT, got, sizeof got); break;
                case TEXT: GetCtrlVal(panel, t.control, got); break;
                case LABEL: GetCtrlAttribute(panel, t.control, ATTR_LABEL_TEXT, got); break;
                case ONOFF:
                    GetCtrlAttribute(panel, t.control, ATTR_ON_TEXT, got);
                    GetCtrlAttribute(panel, t.control, ATTR_OFF_TEXT, off);
                    EXPECT_STREQ(off, want) << "off text of text id " << t.id;
                    break;
            }
            EXPECT_STREQ(got, want) << "text id " << t.id << " on page " << t.page << " control " << t.control;
            // The characters the page draws are the ones of the language's record.
            int drawn = -1;
            GetPanelAttribute(t.page == 0 ? _vgP1 : t.page == 1 ? _vgP2 : _vhgG20, ATTR_CHARSET, &drawn);
            EXPECT_EQ(CharsetToUtf8(drawn, got), CharsetToUtf8(charsets[lang], want))
                << "text id " << t.id << " on page " << t.page << " control " << t.control;
        }
        std::fclose(db);
    }
}
