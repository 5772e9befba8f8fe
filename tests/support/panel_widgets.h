// The Qt widgets that show a control of a loaded panel, for tests that look
// at what is drawn where: the control's own widget (tagged with its panel and
// control id) and the label the run-time draws beside it.
#pragma once
#include <QApplication>
#include <QRect>
#include <QRegion>
#include <QVariant>
#include <QWidget>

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

// What of a widget is seen, in its parent's coordinates: its place, cut to
// its mask when it has one.
inline QRegion SeenRegion(const QWidget* w) {
    QRegion r(w->geometry());
    if (!w->mask().isEmpty()) r = r.intersected(w->mask().translated(w->pos()));
    return r;
}

}  // namespace testsupport
