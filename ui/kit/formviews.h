#pragma once
// The views of the logic's forms, one per form type. QtOperator::run finds
// the view of a form by the form's type. Each feature folder registers the
// views of its own forms (ui/till/forms.h: registerTillForms); the shell
// calls those functions, one line each (ui/shell/qtoperator.cpp).

#include "core/operator.h"

#include <functional>
#include <typeindex>
#include <unordered_map>

class QWidget;

namespace quorbit {

class Context;

namespace ui {

class FormViews {
public:
    // Whether the main window fades behind the form while it is open.
    enum class Backdrop { Faded, Plain };

    // A form's view sees the terminal's shared context (its theme and its
    // guard for the operator's actions), never the whole terminal.
    struct View {
        std::function<int(QWidget *parent, Context &context, Form &form)> show;
        Backdrop backdrop = Backdrop::Faded;
    };

    // A view is a function that builds the form over its logic, runs it
    // modally and returns the modal result.
    template <class F>
    void add(int (*view)(QWidget *, Context &, F &), Backdrop backdrop = Backdrop::Faded)
    {
        m_views[std::type_index(typeid(F))] = View{
            [view](QWidget *parent, Context &c, Form &form) { return view(parent, c, static_cast<F &>(form)); },
            backdrop};
    }
    // The view of the form's type, or null.
    const View *find(const Form &form) const;

private:
    std::unordered_map<std::type_index, View> m_views;
};

}  // namespace ui

}  // namespace quorbit
