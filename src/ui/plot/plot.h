#pragma once

namespace trelvo::plot {

// The plotting context. Create it after the GUI context and destroy it before; creating one
// makes it current when none is.
struct Context;

Context* CreateContext();
void DestroyContext(Context* context = nullptr);
Context* GetCurrentContext();

}  // namespace trelvo::plot
