/*
 * Tells assistive technology what the program's custom-drawn controls are, through Qt's
 * accessibility framework. A factory, installed once, picks an adapter by the control's class
 * name; the adapter then derives role, state and actions from the live control at each query, so
 * nothing is cached that could go stale. Controls that would only add noise, such as decoration,
 * covered pictures or plain shapes, are reported as invisible though Qt still shows them.
 */
#include "ui/AccessibleControls.h"

#include "ui/ClickLabel.h"
#include "ui/PictureControl.h"
#include "ui/ShapeControl.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <mutex>

namespace {

// More than half of the widget is covered by a visible widget stacked above it or above one of its
// ancestors (a page brought to the front over the others, a panel laid over a description).
bool MostlyCovered(const QWidget* widget) {
    // Each covering widget is measured alone, so two that hide 40% each do not count together. For
    // a 100 x 40 widget the area is 4000: an overlap of 50 x 40 gives 2 * 2000 = 4000, which is
    // not more than half, while 51 x 40 gives 4080 and counts.
    const int area = widget->width() * widget->height();
    for (const QWidget* level = widget; level != nullptr && !level->isWindow();
         level = level->parentWidget()) {
        const QWidget* parent = level->parentWidget();
        if (parent == nullptr) {
            break;
        }
        // Sibling geometry is in the parent's coordinates, so the widget's rectangle is mapped
        // there anew at each level.
        const QRect place(widget->mapTo(parent, QPoint(0, 0)), widget->size());
        const QObjectList& siblings = parent->children();
        // Children are kept in stacking order: those after this one lie above it.
        for (qsizetype i = siblings.indexOf(level) + 1; i < siblings.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings.at(i));
            if (above == nullptr || !above->isVisible() || above->isWindow()) {
                continue;
            }
            const QRect overlap = above->geometry().intersected(place);
            if (2 * overlap.width() * overlap.height() > area) {
                return true;
            }
        }
    }
    return false;
}

// Presents a picture according to its purpose: a button that can be pressed, static text, or a
// graphic. The role, the action list and the action itself all test the same purpose, so they must
// be changed together.
class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(TPictureControl* control) : QAccessibleWidget(control) {}

    QAccessible::Role role() const override {
        switch (Control()->PicturePurpose()) {
        case TPictureControl::Purpose::Button:
            return QAccessible::Button;
        case TPictureControl::Purpose::Words:
            return QAccessible::StaticText;
        case TPictureControl::Purpose::Sign:
        case TPictureControl::Purpose::Decoration:
            break;
        }
        return QAccessible::Graphic;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const TPictureControl::Purpose purpose = Control()->PicturePurpose();
        // Qt counts a widget as visible even when a sibling lies over it, so covering is tested
        // separately.
        if (purpose == TPictureControl::Purpose::Decoration || MostlyCovered(Control())) {
            state.invisible = true;
        }
        if (purpose != TPictureControl::Purpose::Button) {
            // A picture of words is disabled only to let clicks through to what lies beneath it.
            state.disabled = false;
        }
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (Control()->PicturePurpose() == TPictureControl::Purpose::Button) {
            names.prepend(pressAction());
        }
        return names;
    }

    void doAction(const QString& actionName) override {
        if (actionName == pressAction() && Control()->PicturePurpose() == TPictureControl::Purpose::Button) {
            Control()->Press();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

private:
    TPictureControl* Control() const { return static_cast<TPictureControl*>(widget()); }
};

// A click area is a link when the keyboard reaches it (the message's "Forgot the password?"); over the
// words of a choice it only repeats its radio button and is hidden.
class ClickAreaAccessible : public QAccessibleWidget {
public:
    explicit ClickAreaAccessible(TClickLabel* area) : QAccessibleWidget(area) {}

    QAccessible::Role role() const override { return IsLink() ? QAccessible::Link : QAccessible::StaticText; }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // The base's flag is kept, so a link that is itself hidden stays invisible.
        state.invisible = state.invisible || !IsLink();
        state.linked = IsLink();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (IsLink()) {
            names.prepend(pressAction());
        }
        return names;
    }

    void doAction(const QString& actionName) override {
        // The signal is emitted directly, without a mouse event that Qt would withhold from a
        // disabled widget, hence the check here.
        if (actionName == pressAction() && IsLink() && widget()->isEnabled()) {
            Q_EMIT static_cast<TClickLabel*>(widget())->Clicked();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

private:
    // Tests the Tab bit alone: Qt::StrongFocus contains it and makes a link, Qt::ClickFocus does
    // not.
    bool IsLink() const { return (widget()->focusPolicy() & Qt::TabFocus) != 0; }
};

// Presents a shape as a progress bar when it has a progress fill; other shapes are graphics hidden
// from assistive technology. The value interface gives the progress as a percentage from 0 to 100.
class ShapeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ShapeAccessible(TShapeControl* shape) : QAccessibleWidget(shape) {}

    QAccessible::Role role() const override {
        return IsProgressBar() ? QAccessible::ProgressBar : QAccessible::Graphic;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = state.invisible || !IsProgressBar();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface && IsProgressBar()) {
            // The result is a void pointer, so the cast must select the value interface's base
            // first; a plain "this" could point at the wrong part of the object.
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return Shape()->ProgressPercent(); }
    // Progress is read-only to assistive technology, so a value set from outside is ignored.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    TShapeControl* Shape() const { return static_cast<TShapeControl*>(widget()); }
    bool IsProgressBar() const { return Shape()->ProgressFill() != nullptr; }
};

// Qt calls this with a class name from the object's meta-object chain, and the match is what makes
// each static_cast valid. Renaming a control class means changing its string here too. Qt takes
// ownership of the returned adapter; null lets it go on looking elsewhere.
QAccessibleInterface* ControlInterface(const QString& className, QObject* object) {
    if (className == QLatin1StringView("TPictureControl")) {
        return new PictureAccessible(static_cast<TPictureControl*>(object));
    }
    if (className == QLatin1StringView("TClickLabel")) {
        return new ClickAreaAccessible(static_cast<TClickLabel*>(object));
    }
    if (className == QLatin1StringView("TShapeControl")) {
        return new ShapeAccessible(static_cast<TShapeControl*>(object));
    }
    return nullptr;
}

} // namespace

void InstallAccessibleControls() {
    static std::once_flag installed;
    // Later calls do nothing, so callers need not track whether the factory is in place.
    std::call_once(installed, [] { QAccessible::installFactory(ControlInterface); });
}
