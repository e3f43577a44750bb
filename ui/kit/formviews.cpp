/*
 * Looks a form's view up by its exact typeid; an unregistered type gives null.
 */
#include "ui/kit/formviews.h"

namespace quorbit::ui {

const FormViews::View *FormViews::find(const Form &form) const
{
    const auto it = m_views.find(std::type_index(typeid(form)));
    return it == m_views.end() ? nullptr : &it->second;
}

}  // namespace quorbit::ui
