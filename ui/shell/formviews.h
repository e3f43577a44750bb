#pragma once
// The views of the logic's forms, one per form type. QtOperator::run finds
// the view of a form by the form's type; registerForms (ui/shell/formviews.cpp)
// registers every form of the terminal, one line each.

#include "core/operator.h"

#include <functional>
#include <typeindex>
#include <unordered_map>

class QWidget;

namespace quorbit {

class Terminal;

namespace ui {

class FormViews {
public:
    // Whether the main window fades behind the form while it is open.
    enum class Backdrop { Faded, Plain };

    struct View {
        std::function<int(QWidget *parent, Terminal &t, Form &form)> show;
        Backdrop backdrop = Backdrop::Faded;
    };

    // A view is a function that builds the form over its logic, runs it
    // modally and returns the modal result.
    template <class F>
    void add(int (*view)(QWidget *, Terminal &, F &), Backdrop backdrop = Backdrop::Faded)
    {
        m_views[std::type_index(typeid(F))] = View{
            [view](QWidget *parent, Terminal &t, Form &form) { return view(parent, t, static_cast<F &>(form)); },
            backdrop};
    }
    // The view of the form's type, or null.
    const View *find(const Form &form) const;

private:
    std::unordered_map<std::type_index, View> m_views;
};

// Every form of the terminal.
void registerForms(FormViews &views);

}  // namespace ui

}  // namespace quorbit
