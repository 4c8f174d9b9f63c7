// Components and controls. A component has a name and an owner that destroys it; a control is
// also a place in a parent control, shown or hidden. Behind each control stands one Qt widget,
// its handle: the layer works with it, the programs never see it.
#pragma once

#include <string>
#include <vector>

class QWidget;

class TComponent {
public:
    // The owner, if any, destroys the component with itself; without one, the creator does.
    explicit TComponent(TComponent* owner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    virtual void SetName(const std::string& name) { name_ = name; }

private:
    TComponent* owner_;
    std::string name_;
    std::vector<TComponent*> components_;  // owned, destroyed the last made first
};

class TWinControl;

class TControl : public TComponent {
public:
    // The control's own Visible flag: true unless the program hid it, whether or not its window
    // is on the screen at the moment.
    bool Visible() const;
    void SetVisible(bool visible);

    int Width() const;
    int Height() const;

    // Also the widget's object name, by which tests and accessibility tools find it.
    void SetName(const std::string& name) override;

    // The Qt widget behind the control: for the layer itself and for tests.
    QWidget* Handle() const { return handle_; }

protected:
    // Names the widget, made in the parent's client area, and puts it at its place. The parent
    // owns the control; the widget goes with the parent's widget.
    TControl(TWinControl* parent, const char* name, int left, int top, int width, int height,
             QWidget* handle);
    // A control without a parent, a window of its own: a form.
    explicit TControl(QWidget* handle);

private:
    QWidget* handle_;
};

// A control that holds other controls.
class TWinControl : public TControl {
public:
    // Where the controls it holds lie.
    virtual QWidget* Client() const { return Handle(); }

protected:
    using TControl::TControl;
};

// The control whose handle this widget is; null for any other widget.
TControl* FindControl(const QWidget* handle);
