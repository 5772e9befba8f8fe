// The Qt widgets that show a control of a loaded panel, for tests that look
// at what is drawn where: the control's own widget (tagged with its panel and
// control id) and the label the run-time draws beside it.
#pragma once
#include <QApplication>
#include <QRect>
#include <QRegion>
#include <QVariant>
#include <QWidget>

#include <map>
#include <optional>
#include <utility>

namespace testsupport {

using PanelCtrl = std::pair<int, int>;  // panel handle, control id

// The panel and control a widget shows, when it is a control's own widget.
inline std::optional<PanelCtrl> CtrlOf(const QWidget* w) {
    const QVariant p = w->property("kui_panel"), c = w->property("kui_ctrl");
    if (!p.isValid() || !c.isValid()) return std::nullopt;
    return PanelCtrl(p.toInt(), c.toInt());
}

// The panel and control a widget is the label of, when the run-time drew it
// as one.
inline std::optional<PanelCtrl> LabelOf(const QWidget* w) {
    const QVariant of = w->property("kui_label_of");
    if (!of.isValid() || !w->parentWidget()) return std::nullopt;
    const QVariant p = w->parentWidget()->property("kui_panel");
    if (!p.isValid()) return std::nullopt;
    return PanelCtrl(p.toInt(), of.toInt());
}

// The widget of a control (nullptr when the panel has no such widget).
inline QWidget* CtrlWidget(int panel, int control) {
    for (QWidget* w : QApplication::allWidgets())
        if (CtrlOf(w) == PanelCtrl(panel, control)) return w;
    return nullptr;
}

// The label the run-time draws for a control (nullptr when it draws none
// apart from the control: buttons, radio buttons and texts carry their own).
inline QWidget* LabelWidget(int panel, int control) {
    for (QWidget* w : QApplication::allWidgets())
        if (LabelOf(w) == PanelCtrl(panel, control)) return w;
    return nullptr;
}

// The widgets and labels of every control of the loaded panels, found in one
// pass over the widgets: for a test that looks up many controls at once
// (each lookup above walks all widgets). The same widget as the lookups above.
class WidgetIndex {
public:
    WidgetIndex() {
        for (QWidget* w : QApplication::allWidgets()) {
            if (const auto c = CtrlOf(w)) ctrls_.emplace(*c, w);
            if (const auto l = LabelOf(w)) labels_.emplace(*l, w);
        }
    }
    QWidget* Ctrl(int panel, int control) const { return find(ctrls_, panel, control); }
    QWidget* Label(int panel, int control) const { return find(labels_, panel, control); }

private:
    using Map = std::map<PanelCtrl, QWidget*>;
    static QWidget* find(const Map& m, int panel, int control) {
        const auto it = m.find({panel, control});
        return it == m.end() ? nullptr : it->second;
    }
    Map ctrls_, labels_;
};

// What of a widget is seen, in its parent's coordinates: its place, cut to
// its mask when it has one.
inline QRegion SeenRegion(const QWidget* w) {
    QRegion r(w->geometry());
    if (!w->mask().isEmpty()) r = r.intersected(w->mask().translated(w->pos()));
    return r;
}

}  // namespace testsupport
