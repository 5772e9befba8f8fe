// What the widget code of the UI layer shares: colours and texts as the
// widgets take them, the few widgets of our own, and the steps from a user
// edit to the program's callback.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProxyStyle>
#include <QSlider>
#include <QString>
#include <QTableWidgetItem>
#include <QWidget>

#include "ui_internal.h"

namespace kui {

// ---- colours and texts

QString ColorName(int c);
QString BgCss(int c);  // a background for a style sheet ("transparent" too)
QColor QCol(int c);
// "__X" marks the access letter; buttons and menus show it as "&X".
QString AccessText(const QString& s);
QString PlainText(const QString& s);

// Colours go into the Active and Inactive groups of a widget's palette. The
// Disabled group stays the style's own, so a dimmed control draws as the
// style draws a disabled one, whatever colours the program set, and gets the
// program's colours back when it is undimmed. A palette change repaints the
// widget; it does not re-polish it as a style sheet would.
void SetColor(QWidget* w, QPalette::ColorRole role, const QColor& c);
// Two roles at once: one palette change instead of two.
void SetColors(QWidget* w, QPalette::ColorRole r1, const QColor& c1, QPalette::ColorRole r2, const QColor& c2);
// Text colour of a button while it is usable; a dimmed button keeps the
// style's grey.
void SetButtonText(QWidget* b, const QColor& c);
// A background colour, or none (transparent): the widget then shows what lies
// behind it.
void SetBackground(QWidget* w, QPalette::ColorRole role, int color);
// The colours of a field the user types or picks in: its text and its ground.
void SetFieldColours(QWidget* w, const QColor& fg, int bgColor);
// The style sheet of a control, set only when it changed.
void SetStyle(Ctrl& c, QWidget* w, const QString& style);
void SetText(QLabel* lb, const QString& t);
void SetText(QAbstractButton* b, const QString& t);

// An attribute the control keeps without drawing it, set to 0.
bool KeptZero(const Ctrl& c, int attribute);

// ---- widgets of our own

// The slide of a binary switch: it takes the fill colour the program gives
// for the state (on colour when on, off colour when off) and keeps its
// outline and its knob on the side of the state, so the state reads the same
// whatever the colours (even the panel's own). Dimmed, it draws in the
// style's disabled colours. No style sheet: a colour change only repaints it.
class Lever : public QSlider {
public:
    Lever(Qt::Orientation o, QWidget* parent) : QSlider(o, parent) {}
    void setFill(int color) {
        if (color == fill_) return;
        fill_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int fill_ = -1;
};

// The style of a table: the application's, with the grid in the table's
// frame colour; a dimmed table draws no active cell. Owned by its table.
class TableStyle : public QProxyStyle {
public:
    explicit TableStyle(QObject* owner);
    void setGrid(const QColor& c, QWidget* table);
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

private:
    QColor grid_ = QColor(0x80, 0x80, 0x80);
};

// A ring: drawn as an entry field in the field's colours (the face a line
// edit or spin box has), with a drop-down arrow while the user can choose
// (in a column of its own, or only the arrow when the ring shows no arrow
// button); read only, it looks like a read-only field, without the arrow,
// and does not open; dimmed, it draws as the style draws a disabled field.
class RingBox : public QComboBox {
public:
    explicit RingBox(QWidget* parent = nullptr) : QComboBox(parent) {}
    void setLook(bool readOnly, bool arrowButton);
    bool readOnly() const { return readOnly_; }
    bool arrowButton() const { return arrowButton_; }
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* ev) override;
    void wheelEvent(QWheelEvent* ev) override;

private:
    bool readOnly_ = false;
    bool arrowButton_ = true;
};

// A round lamp in its on or off colour; dimmed, in the style's disabled colour.
class LampWidget : public QWidget {
public:
    explicit LampWidget(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }
    void setColor(int color) {
        if (color == color_) return;
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int color_ = -1;
};

// ---- user edits

// A value the user changed: the control's callback gets the change and then
// the commit (unless the change handler failed or discarded the control).
void UserChanged(int panel, int id, int d1 = 0, int d2 = 0);
// The user edited a table cell's text (numbers are checked and clamped).
void OnTableEdit(int panel, int id, QTableWidgetItem* item);

// ---- building

// Makes the widgets of a control on the canvas (its label too); a timer gets
// its QTimer and no widget (nullptr).
QWidget* BuildCtrl(Panel& p, Ctrl& c, QWidget* canvas);

}  // namespace kui
