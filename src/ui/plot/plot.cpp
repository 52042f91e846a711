#include "ui/plot/plot.h"

namespace trelvo::plot {

struct Context {};

namespace {
Context* currentContext = nullptr;
}

Context* CreateContext() {
    auto* context = new Context();
    if (currentContext == nullptr) {
        currentContext = context;
    }
    return context;
}

void DestroyContext(Context* context) {
    if (context == nullptr) {
        context = currentContext;
    }
    if (context == currentContext) {
        currentContext = nullptr;
    }
    delete context;
}

Context* GetCurrentContext() { return currentContext; }

}  // namespace trelvo::plot
