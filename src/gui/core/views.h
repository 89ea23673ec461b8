// Views group the widgets of one form and keep them alive. Members go in reverse order: the root
// widget first, then the children from the last to the first.
#pragma once

#include "gui/core/widget.h"

#include <memory>
#include <utility>

class PolymorphicBase {
public:
    PolymorphicBase() = default;
    virtual ~PolymorphicBase() = default;
    PolymorphicBase(const PolymorphicBase&) = delete;
    PolymorphicBase& operator=(const PolymorphicBase&) = delete;
};

// Three children, filled by the form's layout, and the root widget (a framed panel or an overlay)
// made from the arguments.
template <class Root, class First = WidgetBase, class Second = WidgetBase, class Third = WidgetBase>
class FormView : public PolymorphicBase {
public:
    template <class... Args>
    explicit FormView(Args&&... rootArgs) : root(std::forward<Args>(rootArgs)...)
    {
    }

    std::shared_ptr<First> first;
    std::shared_ptr<Second> second;
    std::shared_ptr<Third> third;
    Root root;
};

// The language form's view: a form's members, then one more widget and a flag.
template <class Root, class First = WidgetBase, class Second = WidgetBase, class Third = WidgetBase,
          class Extra = WidgetBase>
class DialogView : public FormView<Root, First, Second, Third> {
public:
    using FormView<Root, First, Second, Third>::FormView;

    std::shared_ptr<Extra> extra;
    bool flag = false;
};

// The wait overlay's view: two children and the overlay root.
template <class Root, class First = WidgetBase, class Second = WidgetBase>
class WaitView : public PolymorphicBase {
public:
    template <class... Args>
    explicit WaitView(Args&&... rootArgs) : root(std::forward<Args>(rootArgs)...)
    {
    }

    std::shared_ptr<First> first;
    std::shared_ptr<Second> second;
    Root root;
};
