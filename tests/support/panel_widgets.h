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
#include <utility>

namespace testsupport {

// The widget of a control (nullptr when the panel has no such widget).
inline QWidget* CtrlWidget(int panel, int control) {
    for (QWidget* w : QApplication::allWidgets()) {
        const QVariant p = w->property("kui_panel"), c = w->property("kui_ctrl");
        if (p.isValid() && c.isValid() && p.toInt() == panel && c.toInt() == control) return w;
    }
    return nullptr;
}

// The label the run-time draws for a control (nullptr when it draws none
// apart from the control: buttons, radio buttons and texts carry their own).
inline QWidget* LabelWidget(int panel, int control) {
    for (QWidget* w : QApplication::allWidgets()) {
        const QVariant of = w->property("kui_label_of");
        if (!of.isValid() || of.toInt() != control || !w->parentWidget()) continue;
        const QVariant p = w->parentWidget()->property("kui_panel");
        if (p.isValid() && p.toInt() == panel) return w;
    }
    return nullptr;
}

// The widgets and labels of every control of the loaded panels, found in one
// pass over the widgets: for a test that looks up many controls at once
// (each lookup above walks all widgets). The same widget as the lookups above.
class WidgetIndex {
public:
    WidgetIndex() {
        for (QWidget* w : QApplication::allWidgets()) {
            const QVariant p = w->property("kui_panel"), c = w->property("kui_ctrl");
            if (p.isValid() && c.isValid()) ctrls_.emplace(std::pair(p.toInt(), c.toInt()), w);
            const QVariant of = w->property("kui_label_of");
            if (!of.isValid() || !w->parentWidget()) continue;
            const QVariant lp = w->parentWidget()->property("kui_panel");
            if (lp.isValid()) labels_.emplace(std::pair(lp.toInt(), of.toInt()), w);
        }
    }
    QWidget* Ctrl(int panel, int control) const { return find(ctrls_, panel, control); }
    QWidget* Label(int panel, int control) const { return find(labels_, panel, control); }

private:
    using Map = std::map<std::pair<int, int>, QWidget*>;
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
