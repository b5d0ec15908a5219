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
