#pragma once

#include "app/Navigator.h"
#include "platform/Platform.h"

// The usual opener: builds Window from the context, any extra arguments and the parent, and runs it
// modally until it closes.
template <typename Window, typename... Extra> Navigator::Opener modalOpener(Extra... extra)
{
    return [extra...](AppContext& context, QWidget* parent) {
        Window window(context, extra..., parent);
        context.platform.modal.run(window);
    };
}

// The same for a window opened with a request: builds Window from the context, the request, any extra
// arguments and the parent. A window whose request has an answer gives it by answer() once closed.
template <typename Window, WindowRequest Request, typename... Extra>
Navigator::RequestOpener<Request> requestOpener(Extra... extra)
{
    return [extra...](AppContext& context, const Request& request, QWidget* parent) {
        Window window(context, request, extra..., parent);
        context.platform.modal.run(window);
        if constexpr (!std::is_void_v<typename Request::Answer>)
            return window.answer();
    };
}
