// Colours and texts as the widgets take them, and the widgets of our own
// (lever, lamp, table style) that the UI layer draws its controls with.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QStylePainter>
#include <QWheelEvent>

#include <algorithm>

#include "ui_widget_kit.h"

namespace kui {

QString ColorName(int c) {
    return QStringLiteral("#%1").arg(static_cast<unsigned>(c) & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

QString BgCss(int c) {
    if (c & COLOR_TRANSPARENT) return QStringLiteral("transparent");
    return ColorName(c);
}

QColor QCol(int c) {
    if (c & COLOR_TRANSPARENT) return QColor(Qt::transparent);
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

QString AccessText(const QString& s) {
    QString t = s;
    // The order matters: literal ampersands are doubled first so they show as text, and only then
    // does each "__" become the single ampersand that marks the access letter. Reversed, the new
    // markers would be doubled too. For example, "Save __As & Close" becomes "Save &As && Close".
    t.replace(QLatin1Char('&'), QStringLiteral("&&"));
    t.replace(QStringLiteral("__"), QStringLiteral("&"));
    return t;
}

QString PlainText(const QString& s) {
    QString t = s;
    // Drops every "__" marker and keeps the letter after it, so "__Open" becomes "Open".
    // Ampersands are left as they are.
    t.replace(QStringLiteral("__"), QString());
    return t;
}

void SetColor(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    const QPalette& cur = w->palette();
    // The write is skipped only when both groups already hold this colour as a brush set on the
    // widget itself. An equal colour that is merely inherited still gets pinned, and a skipped
    // setPalette costs no repaint.
    if (cur.color(QPalette::Active, role) == c && cur.color(QPalette::Inactive, role) == c &&
        cur.isBrushSet(QPalette::Active, role) && cur.isBrushSet(QPalette::Inactive, role))
        return;
    QPalette pal = cur;
    pal.setColor(QPalette::Active, role, c);
    pal.setColor(QPalette::Inactive, role, c);
    w->setPalette(pal);
}

void SetColors(QWidget* w, QPalette::ColorRole r1, const QColor& c1, QPalette::ColorRole r2, const QColor& c2) {
    const QPalette& cur = w->palette();
    auto same = [&cur](QPalette::ColorRole r, const QColor& c) {
        return cur.color(QPalette::Active, r) == c && cur.color(QPalette::Inactive, r) == c &&
               cur.isBrushSet(QPalette::Active, r) && cur.isBrushSet(QPalette::Inactive, r);
    };
    // If either role differs, the palette is rebuilt with both roles written, still through a
    // single setPalette.
    if (same(r1, c1) && same(r2, c2)) return;
    QPalette pal = cur;
    for (auto g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, r1, c1);
        pal.setColor(g, r2, c2);
    }
    w->setPalette(pal);
}

void SetButtonText(QWidget* b, const QColor& c) { SetColor(b, QPalette::ButtonText, c); }

void SetBackground(QWidget* w, QPalette::ColorRole role, int color) {
    if (color & COLOR_TRANSPARENT) {
        if (role == QPalette::Window) {
            // For the Window role, transparent means no background fill at all, so the palette is
            // left alone and autofill is turned off; the parent shows through.
            if (w->autoFillBackground()) w->setAutoFillBackground(false);
            return;
        }
        // Other roles, such as a field's Base, are painted by the widget itself, so transparency
        // travels as a transparent colour.
        SetColor(w, role, QColor(Qt::transparent));
        return;
    }
    SetColor(w, role, QCol(color));
    // A Window colour only shows while the widget fills its background, so autofill is switched on
    // after the colour is set.
    if (role == QPalette::Window && !w->autoFillBackground()) w->setAutoFillBackground(true);
}

void SetFieldColours(QWidget* w, const QColor& fg, int bgColor) {
    SetColor(w, QPalette::Text, fg);
    SetBackground(w, QPalette::Base, bgColor);
}

void SetStyle(Ctrl& c, QWidget* w, const QString& style) {
    // The early return holds only once the control is built. Before that, the sheet is compared
    // against the widget's own, so the first apply sets it even if the cached text already
    // matched.
    if (c.shown.style == style && c.shown.built) return;
    c.shown.style = style;
    if (w->styleSheet() != style) w->setStyleSheet(style);
}

void SetText(QLabel* lb, const QString& t) {
    if (lb->text() != t) lb->setText(t);
}
void SetText(QAbstractButton* b, const QString& t) {
    if (b->text() != t) b->setText(t);
}

bool KeptZero(const Ctrl& c, int attribute) {
    // True only for a stored attribute whose value is exactly 0. A missing attribute gives false,
    // so callers treat absence as the non-zero case.
    const auto it = c.kept.find(attribute);
    return it != c.kept.end() && it->second == 0;
}

void Lever::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const bool enabled = isEnabled();
    const QPalette& pal = palette();
    const QColor outline = pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Dark);
    const bool upright = orientation() == Qt::Vertical;
    const bool on = value() != 0;
    // The slide: 10 pixels across, the knob a little wider.
    const int across = 10;
    // The track is centred across the thin axis and inset 1 px at both ends of the long one. A
    // horizontal 60x20 lever gives QRectF(1, 5, 58, 10).
    QRectF track = upright ? QRectF((width() - across) / 2.0, 1, across, height() - 2)
                           : QRectF(1, (height() - across) / 2.0, width() - 2, across);
    // The half-pixel inset puts the 1 px antialiased outline on pixel centres.
    track.adjust(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(outline, 1));
    p.setBrush(enabled ? QCol(fill_) : pal.color(QPalette::Disabled, QPalette::Button));
    const qreal r = across / 2.0;
    p.drawRoundedRect(track, r, r);
    // The knob is 13 px across, overhanging the 10 px track by 1.5 px on each side. On a 60x20
    // horizontal lever that is on, its rectangle is at x 47, y 3.5.
    const qreal d = across + 3;
    QRectF knob;
    if (upright) {  // up when on
        const qreal y = on ? 0 : height() - d;
        knob = QRectF((width() - d) / 2.0, y, d, d);
    } else {  // right when on
        const qreal x = on ? width() - d : 0;
        knob = QRectF(x, (height() - d) / 2.0, d, d);
    }
    p.setBrush(enabled ? QColor(Qt::white) : pal.color(QPalette::Disabled, QPalette::Window));
    p.drawEllipse(knob.adjusted(0.5, 0.5, -0.5, -0.5));
    // The focus frame spans the whole widget and is drawn last, so it lies over the track and the
    // knob.
    if (hasFocus()) {
        QStyleOptionFocusRect o;
        o.initFrom(this);
        o.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    }
}

// QProxyStyle takes ownership of its base style, so the proxy wraps a fresh instance of the
// application style, created by name, rather than the shared one.
TableStyle::TableStyle(QObject* owner) : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
    setParent(owner);
}

void TableStyle::setGrid(const QColor& c, QWidget* table) {
    if (c == grid_) return;
    grid_ = c;
    // Only the viewport is updated because cells and grid paint there. A widget that is not a
    // scroll area takes the colour at its next paint.
    if (auto* view = qobject_cast<QAbstractScrollArea*>(table)) view->viewport()->update();
}

int TableStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* ret) const {
    // Qt reads SH_Table_GridLineColor as an int holding the colour's ARGB value.
    if (hint == SH_Table_GridLineColor) return static_cast<int>(grid_.rgba());
    return QProxyStyle::styleHint(hint, option, widget, ret);
}

void TableStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    // The cells of a dimmed table (or of a table on a dimmed panel) draw
    // without the cell cursor: no selection, no focus.
    if (element == CE_ItemViewItem && widget && !widget->isEnabled()) {
        // isEnabled is false also under a disabled ancestor. Only a copy of the option loses
        // Selected and HasFocus; the caller's option is untouched.
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
            QStyleOptionViewItem plain(*item);
            plain.state &= ~(State_Selected | State_HasFocus);
            QProxyStyle::drawControl(element, &plain, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void RingBox::setLook(bool readOnly, bool arrowButton) {
    if (readOnly == readOnly_ && arrowButton == arrowButton_) return;
    readOnly_ = readOnly;
    arrowButton_ = arrowButton;
    update();
}

void RingBox::showPopup() {
    // A read-only ring never opens its list, even when code calls showPopup directly.
    if (!readOnly_) QComboBox::showPopup();
}

void RingBox::keyPressEvent(QKeyEvent* ev) {
    if (readOnly_) {
        // An ignored event goes on to the parent, so keys and wheel turns over a read-only ring
        // reach the surrounding widgets instead of changing the choice.
        ev->ignore();
        return;
    }
    QComboBox::keyPressEvent(ev);
}

void RingBox::wheelEvent(QWheelEvent* ev) {
    if (readOnly_) {
        ev->ignore();
        return;
    }
    QComboBox::wheelEvent(ev);
}

void RingBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyle* st = style();
    // The field, as a line edit draws its own: the style's entry face in the
    // field's colours (Base), its frame, its focus.
    QStyleOptionFrame field;
    field.initFrom(this);
    field.rect = rect();
    field.lineWidth = st->pixelMetric(QStyle::PM_DefaultFrameWidth, &field, this);
    field.midLineWidth = 0;
    // The Sunken and ReadOnly flags let the style draw the line edit face, including its read-only
    // variant.
    field.state |= QStyle::State_Sunken;
    if (readOnly_) field.state |= QStyle::State_ReadOnly;
    st->drawPrimitive(QStyle::PE_PanelLineEdit, &field, &p, this);

    // The text area is the style's line edit contents, inset 2 px at the sides and 1 px at the top
    // and bottom.
    QRect textRect = st->subElementRect(QStyle::SE_LineEditContents, &field, this).adjusted(2, 1, -2, -1);
    if (!readOnly_) {
        // The drop-down arrow: the sign that the ring offers a choice.
        QStyleOptionComboBox box;
        initStyleOption(&box);
        QRect arrow = st->subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxArrow, this);
        const int fw = field.lineWidth;
        // This keeps the style's left edge of the arrow but stretches the column to the right
        // frame edge and the full inner height. With width 100, frame 2 and the arrow's left edge
        // at 80, the result is QRect(80, 2, 18, height - 4).
        arrow = QRect(arrow.left(), fw, rect().right() - fw - arrow.left() + 1, height() - 2 * fw);
        if (arrowButton_) {
            // A column of its own, set off from the text as a spin box sets
            // off its arrows.
            p.setPen(field.palette.color(QPalette::Mid));
            p.drawLine(arrow.topLeft(), arrow.bottomLeft());
        }
        // The glyph side is the smaller arrow side less 6, held within 5..9. An 18x20 column gives
        // 12, clamped to 9; a 10 px column gives 4, raised to 5.
        const int side = std::clamp(std::min(arrow.width(), arrow.height()) - 6, 5, 9);
        QStyleOption glyph;
        glyph.initFrom(this);
        // The style draws arrows in the window text colour, which a ring in a
        // table takes from the table's frame colour: the ring's own text
        // colour instead.
        glyph.palette.setColor(QPalette::WindowText, glyph.palette.color(QPalette::ButtonText));
        // The extra pixel moves the glyph off the separator line when the column is drawn.
        glyph.rect = QRect(arrow.left() + (arrow.width() - side) / 2 + (arrowButton_ ? 1 : 0),
                           arrow.top() + (arrow.height() - side) / 2, side, side);
        st->drawPrimitive(QStyle::PE_IndicatorArrowDown, &glyph, &p, this);
        textRect.setRight(std::min(textRect.right(), arrow.left() - 2));
    }
    // The width is clamped at 0 because the adjusted rectangle can turn negative on a very small
    // widget.
    const QString text = fontMetrics().elidedText(currentText(), Qt::ElideRight, std::max(0, textRect.width()));
    st->drawItemText(&p, textRect, Qt::AlignLeft | Qt::AlignVCenter, field.palette, isEnabled(), text, QPalette::Text);
}

void LampWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPalette& pal = palette();
    // While enabled, the outline is a fixed mid grey whatever the palette holds.
    p.setPen(QPen(isEnabled() ? QColor(0x60, 0x60, 0x60) : pal.color(QPalette::Disabled, QPalette::Dark), 1));
    p.setBrush(isEnabled() ? QCol(color_) : pal.color(QPalette::Disabled, QPalette::Button));
    // The side is the shorter dimension less 1, at least 2. A 20x16 lamp gives side 15 and draws a
    // 14 px circle at (3, 1).
    const int side = std::max(2, std::min(width(), height()) - 1);
    p.drawEllipse(QRectF((width() - side) / 2.0 + 0.5, (height() - side) / 2.0 + 0.5, side - 1, side - 1));
}

void UserChanged(int panel, int id, int d1, int d2) {
    // A negative result from the change dispatch ends here, so no commit follows.
    if (Dispatch(panel, id, EVENT_VAL_CHANGED, d1, d2) < 0) return;
    // The change handler may have discarded the control, so the commit goes only to a control that
    // still exists.
    if (!FindCtrl(panel, id)) return;
    Dispatch(panel, id, EVENT_COMMIT, d1, d2);
}

}  // namespace kui
