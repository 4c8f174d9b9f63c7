/*
 * Keeps the tree of owners and the link between controls and widgets. Destroying a component
 * destroys what it owns, but no destructor here deletes a widget. Each control stores its address
 * in its widget, which FindControl reads back.
 */
#include "Controls.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "QtText.h"

namespace {

// The widget property that leads from a handle back to its control.
constexpr const char* kControlProperty = "vclControl";

}  // namespace

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_ != nullptr) {
        owner_->components_.push_back(this);
    }
}

TComponent::~TComponent() {
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        // Already off the list and without an owner, the child skips the search in its own
        // destructor.
        last->owner_ = nullptr;
        delete last;
    }
    if (owner_ != nullptr) {
        // A component deleted on its own leaves its owner's list, or the owner would delete it
        // again.
        std::erase(owner_->components_, this);
    }
}

TControl::TControl(TWinControl* parent, const char* name, int left, int top, int width, int height,
                   QWidget* handle)
    : TComponent(parent), handle_(handle) {
    // Stored as a TControl pointer, the exact type FindControl casts back to.
    handle_->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(this)));
    handle_->setGeometry(left, top, width, height);
    SetName(name);
}

TControl::TControl(QWidget* handle) : TComponent(nullptr), handle_(handle) {
    handle_->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(this)));
}

bool TControl::Visible() const {
    return !handle_->isHidden();
}

void TControl::SetVisible(bool visible) {
    handle_->setVisible(visible);
}

int TControl::Width() const {
    return handle_->width();
}

int TControl::Height() const {
    return handle_->height();
}

void TControl::SetName(const std::string& name) {
    TComponent::SetName(name);
    handle_->setObjectName(ToQt(name));
}

TControl* FindControl(const QWidget* handle) {
    if (handle == nullptr) {
        return nullptr;
    }
    // A widget without the property yields an invalid variant, whose pointer value is null.
    return static_cast<TControl*>(handle->property(kControlProperty).value<void*>());
}
