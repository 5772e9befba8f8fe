// Building the widgets of a control from its model, and the handlers that
// take the user's edits back to the model and the program's callback.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <cmath>

#include "ui_widget_kit.h"

namespace kui {

namespace {

// Editing texts in a text box commits when the focus leaves it.
class TextBox : public QPlainTextEdit {
public:
    TextBox(int panel, int id, QWidget* parent) : QPlainTextEdit(parent), panel_(panel), id_(id) {}

protected:
    void focusOutEvent(QFocusEvent* ev) override {
        QPlainTextEdit::focusOutEvent(ev);
        Ctrl* c = FindCtrl(panel_, id_);
        if (c && c->dirty) {
            c->dirty = false;
            Dispatch(panel_, id_, EVENT_COMMIT);
        }
    }

private:
    int panel_, id_;
};

void Tag(QWidget* w, int panel, int id) {
    w->setProperty("kui_panel", panel);
    w->setProperty("kui_ctrl", id);
}

// List box rows are kListRowHeight pixels apart inside a kListFrame frame,
// whatever the font, so a program can place a marker beside the row of an
// item (row i starts kListFrame + i * kListRowHeight below the list's top).
constexpr int kListRowHeight = 14;
constexpr int kListFrame = 2;

class FixedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kListRowHeight);
    }
};

bool HasSeparateLabel(Kind k) {
    switch (k) {
    case Kind::Command:
    case Kind::Radio:
    case Kind::TextMsg:
    case Kind::Timer:
        return false;
    default:
        return true;
    }
}

// The user switched a toggle, lever or radio button on or off; `show` puts
// the new state on the control's face too.
void UserSwitched(int panel, int id, bool on, bool show) {
    Panel* pp = nullptr;
    Ctrl* cc = FindCtrl(panel, id, &pp);
    if (!cc) return;
    cc->value.i = on ? 1 : 0;
    cc->value.d = cc->value.i;
    if (show) ApplyCtrl(*pp, *cc);
    UserChanged(panel, id);
}

// The user picked entry `index` of a ring or list box.
void UserPicked(int panel, int id, int index) {
    Ctrl* cc = FindCtrl(panel, id);
    if (!cc) return;
    cc->index = index;
    UserChanged(panel, id);
}

// The user typed in a string control or text box: the text so far, not yet committed.
void UserTyped(int panel, int id, const QString& text) {
    Ctrl* cc = FindCtrl(panel, id);
    if (!cc) return;
    cc->value.s = text;
    cc->dirty = true;
    Dispatch(panel, id, EVENT_VAL_CHANGED);
}

QWidget* NewNumeric(int panel, int id, QWidget* canvas) {
    auto* sb = new QDoubleSpinBox(canvas);
    sb->setKeyboardTracking(false);
    sb->setAlignment(Qt::AlignRight);
    QObject::connect(sb, &QDoubleSpinBox::valueChanged, sb, [panel, id](double v) {
        Ctrl* cc = FindCtrl(panel, id);
        if (!cc) return;
        cc->value.d = v;
        cc->value.i = std::llround(v);
        if (cc->dataType != DT_DOUBLE) cc->value.d = static_cast<double>(cc->value.i);
        UserChanged(panel, id);
    });
    return sb;
}

QWidget* NewString(int panel, int id, QWidget* canvas) {
    auto* le = new QLineEdit(canvas);
    QObject::connect(le, &QLineEdit::textEdited, le, [panel, id](const QString& t) { UserTyped(panel, id, t); });
    QObject::connect(le, &QLineEdit::editingFinished, le, [panel, id]() {
        Ctrl* cc = FindCtrl(panel, id);
        if (!cc || !cc->dirty) return;
        cc->dirty = false;
        Dispatch(panel, id, EVENT_COMMIT);
    });
    return le;
}

QWidget* NewTextMsg(QWidget* canvas) {
    auto* lb = new QLabel(canvas);
    lb->setTextFormat(Qt::PlainText);
    lb->setFocusPolicy(Qt::NoFocus);
    return lb;
}

QWidget* NewTextBox(int panel, int id, QWidget* canvas) {
    auto* te = new TextBox(panel, id, canvas);
    QObject::connect(te, &QPlainTextEdit::textChanged, te,
                     [panel, id, te]() { UserTyped(panel, id, te->toPlainText()); });
    return te;
}

QWidget* NewCommand(int panel, int id, QWidget* canvas) {
    auto* b = new QPushButton(canvas);
    QObject::connect(b, &QPushButton::clicked, b, [panel, id]() { Dispatch(panel, id, EVENT_COMMIT); });
    return b;
}

QWidget* NewToggle(int panel, int id, QWidget* canvas) {
    auto* b = new QPushButton(canvas);
    b->setCheckable(true);
    QObject::connect(b, &QPushButton::clicked, b,
                     [panel, id](bool on) { UserSwitched(panel, id, on, true); });
    return b;
}

QWidget* NewBinary(const Ctrl& c, int panel, int id, QWidget* canvas) {
    auto* box = new QWidget(canvas);
    auto* off = new QLabel(box);
    auto* slider = new Lever(c.vertical ? Qt::Vertical : Qt::Horizontal, box);
    auto* on = new QLabel(box);
    slider->setRange(0, 1);
    slider->setPageStep(1);
    if (c.vertical) {
        // A lever of 13 pixels, the on text in a row of 20 pixels beside
        // its upper half and the off text in the row below.
        auto* lay = new QGridLayout(box);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setHorizontalSpacing(2);
        lay->setVerticalSpacing(0);
        slider->setFixedSize(13, 40);
        on->setFixedHeight(20);
        off->setFixedHeight(20);
        lay->addWidget(slider, 0, 0, 2, 1, Qt::AlignTop);
        lay->addWidget(on, 0, 1);
        lay->addWidget(off, 1, 1);
        lay->setRowStretch(2, 1);
        lay->setColumnStretch(1, 1);
    } else {
        auto* lay = new QHBoxLayout(box);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(4);
        slider->setFixedWidth(34);
        lay->addWidget(off);
        lay->addWidget(slider);
        lay->addWidget(on);
        lay->addStretch(1);
    }
    box->setFocusProxy(slider);
    QObject::connect(slider, &QSlider::valueChanged, slider,
                     [panel, id](int v) { UserSwitched(panel, id, v != 0, true); });
    return box;
}

QWidget* NewRadio(int panel, int id, QWidget* canvas) {
    auto* rb = new QRadioButton(canvas);
    rb->setAutoExclusive(false);
    QObject::connect(rb, &QRadioButton::clicked, rb,
                     [panel, id](bool on) { UserSwitched(panel, id, on, false); });
    return rb;
}

QWidget* NewRing(int panel, int id, QWidget* canvas) {
    auto* cb = new RingBox(canvas);
    QObject::connect(cb, &QComboBox::activated, cb, [panel, id](int i) { UserPicked(panel, id, i); });
    return cb;
}

QWidget* NewListBox(int panel, int id, QWidget* canvas) {
    auto* lw = new QListWidget(canvas);
    lw->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lw->setLineWidth(kListFrame);
    lw->setItemDelegate(new FixedRowDelegate(lw));
    lw->setUniformItemSizes(true);
    lw->setSpacing(0);
    QObject::connect(lw, &QListWidget::currentRowChanged, lw, [panel, id](int i) { UserPicked(panel, id, i); });
    return lw;
}

QWidget* NewTable(int panel, int id, QWidget* canvas) {
    auto* tw = new QTableWidget(canvas);
    tw->setFrameStyle(QFrame::Box | QFrame::Plain);
    tw->setLineWidth(1);
    tw->setStyle(new TableStyle(tw));
    tw->verticalHeader()->setDefaultSectionSize(20);
    tw->horizontalHeader()->setHighlightSections(false);
    QObject::connect(tw, &QTableWidget::itemChanged, tw,
                     [panel, id](QTableWidgetItem* item) { OnTableEdit(panel, id, item); });
    QObject::connect(tw, &QTableWidget::currentCellChanged, tw, [panel, id](int r, int k, int, int) {
        Ctrl* cc = FindCtrl(panel, id);
        if (!cc || r < 0 || k < 0) return;
        cc->active = Point{k + 1, r + 1};
    });
    return tw;
}

QWidget* NewPicture(const Ctrl& c, QWidget* canvas) {
    auto* lb = new QLabel(canvas);
    lb->setAlignment(Qt::AlignCenter);
    lb->setFocusPolicy(Qt::NoFocus);
    // A picture without a callback only shows: a click reaches the
    // control it lies over (a unit symbol over a ring opens the ring).
    if (c.cbName.empty()) lb->setAttribute(Qt::WA_TransparentForMouseEvents);
    return lb;
}

QWidget* NewProgress(QWidget* canvas) {
    auto* pb = new QProgressBar(canvas);
    pb->setFocusPolicy(Qt::NoFocus);
    return pb;
}

QWidget* NewTab(int panel, int id, QWidget* canvas) {
    auto* tw = new QTabWidget(canvas);
    QObject::connect(tw, &QTabWidget::currentChanged, tw, [panel, id](int i) {
        Ctrl* cc = FindCtrl(panel, id);
        if (cc && i >= 0) cc->activePage = i;
    });
    return tw;
}

QWidget* NewDecoration(QWidget* canvas) {
    auto* f = new QFrame(canvas);
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Sunken);
    f->setFocusPolicy(Qt::NoFocus);
    return f;
}

// The widget of a control of any kind but the timer, with its handlers.
QWidget* NewWidget(const Ctrl& c, int panel, int id, QWidget* canvas) {
    switch (c.kind) {
    case Kind::Numeric:
        return NewNumeric(panel, id, canvas);
    case Kind::String:
        return NewString(panel, id, canvas);
    case Kind::TextMsg:
        return NewTextMsg(canvas);
    case Kind::TextBox:
        return NewTextBox(panel, id, canvas);
    case Kind::Command:
        return NewCommand(panel, id, canvas);
    case Kind::Toggle:
        return NewToggle(panel, id, canvas);
    case Kind::Binary:
        return NewBinary(c, panel, id, canvas);
    case Kind::Led:
        return new LampWidget(canvas);
    case Kind::Radio:
        return NewRadio(panel, id, canvas);
    case Kind::Ring:
        return NewRing(panel, id, canvas);
    case Kind::ListBox:
        return NewListBox(panel, id, canvas);
    case Kind::Table:
        return NewTable(panel, id, canvas);
    case Kind::Picture:
        return NewPicture(c, canvas);
    case Kind::Progress:
        return NewProgress(canvas);
    case Kind::Tab:
        return NewTab(panel, id, canvas);
    case Kind::Decoration:
        return NewDecoration(canvas);
    case Kind::Timer:
        break;
    }
    return nullptr;
}

}  // namespace

QWidget* BuildCtrl(Panel& p, Ctrl& c, QWidget* canvas) {
    const int panel = p.handle, id = c.id;
    if (c.kind == Kind::Timer) {
        auto* t = new QTimer(canvas);
        QObject::connect(t, &QTimer::timeout, t, [panel, id]() { TimerTick(panel, id); });
        c.timer = t;
        ApplyTimer(c);
        return nullptr;
    }
    QWidget* w = NewWidget(c, panel, id, canvas);
    Tag(w, panel, id);
    if (c.fontSize > 0) {
        QFont f = w->font();
        f.setPointSize(c.fontSize);
        w->setFont(f);
    }
    c.w = w;
    if (HasSeparateLabel(c.kind) && !(c.kind == Kind::Toggle && c.onText.isEmpty() && c.offText.isEmpty())) {
        auto* lb = new QLabel(canvas);
        lb->setTextFormat(Qt::PlainText);
        // Tagged for tests that look at what is drawn where (its panel is
        // the canvas's).
        lb->setProperty("kui_label_of", id);
        c.labelW = lb;
    }
    return w;
}

}  // namespace kui
