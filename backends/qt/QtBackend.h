#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "desktop/Backend.h"

// Where the backend sends what it would otherwise show in a modal message box.
using MessageSink = std::function<void(std::string_view text)>;

// The Qt Widgets face of the layer. `argc` and `argv` must outlive the backend, which in turn
// must outlive every form it realizes: the windows go before the application object.
std::unique_ptr<Backend> MakeQtBackend(int& argc, char** argv);
// The same, with messages handed to `messages` instead, so that nothing waits for a person.
std::unique_ptr<Backend> MakeQtBackend(int& argc, char** argv, MessageSink messages);
