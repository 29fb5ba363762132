#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/render/RenderDevice.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/text/TextEngine.h"

namespace engine::ui {
namespace {

// Handles, not pointers: a canvas that goes without its OnDisable (a torn-down run) reads as gone.
std::vector<Ref<Canvas>>& Registry() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}
Vector2Int& Override() {
    static Vector2Int size{0, 0};
    return size;
}
int& DrawCalls() {
    static int calls = 0;
    return calls;
}

}  // namespace

// The overlay pass lives in the RenderSystem, which may outlive this system when the runtime
// tears down: the pass holds this token and does nothing once the system is gone.
struct UiSystem::Shared {};

UiSystem::UiSystem() : shared(std::make_shared<Shared>()) {}
UiSystem::~UiSystem() {
    if (ownText && TextEngine::Current() == ownText.get()) TextEngine::SetCurrent(nullptr);
}

TextEngine* UiSystem::Text() {
    if (TextEngine* t = TextEngine::Current()) return t;
    UiSystem* self = Get();
    if (!self) return nullptr;
    if (!self->ownText) self->ownText = std::make_unique<TextEngine>(GetRenderDevice());
    TextEngine::SetCurrent(self->ownText.get());
    return self->ownText.get();
}

UiSystem* UiSystem::Get() {
    Runtime* r = Runtime::Current();
    return r ? &r->GetOrAddSystem<UiSystem>() : nullptr;
}

Vector2Int UiSystem::ScreenSize() {
    if (Override().x > 0 && Override().y > 0) return Override();
    if (RenderDevice* d = GetRenderDevice()) return d->ScreenSize();
    return {1280, 720};
}

void UiSystem::SetScreenSizeOverride(Vector2Int size) {
    Override() = size;
}

void UiSystem::Register(Canvas* canvas) {
    auto& r = Registry();
    for (const Ref<Canvas>& c : r)
        if (c.Get() == canvas) return;
    r.push_back(canvas);
}

void UiSystem::Unregister(Canvas* canvas) {
    std::erase_if(Registry(), [canvas](const Ref<Canvas>& c) { return c.Get() == canvas || !c.Get(); });
}

std::vector<Canvas*> UiSystem::Canvases() {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& c : Registry())
        if (Canvas* live = c.Get()) out.push_back(live);
    return out;
}

void UiSystem::LateUpdate() {
    // Copy: a layout or a listener may create or remove a canvas.
    const std::vector<Canvas*> all = Canvas::AllCanvases();
    for (Canvas* c : all)
        c->UpdateCanvas();
    if (TextEngine* text = TextEngine::Current()) text->Flush();
    if (!passAdded && Runtime::Current()) {
        if (auto* renderer = Runtime::Current()->GetSystem<RenderSystem>()) {
            std::weak_ptr<Shared> token = shared;
            renderer->AddOverlayPass([token](RenderDevice& device) {
                if (!token.expired()) DrawAll(device);
            });
            passAdded = true;
        }
    }
}

void UiSystem::DrawAll(RenderDevice& device) {
    int calls = 0;
    for (Canvas* c : Canvas::AllCanvases()) {
        const OverlayList& list = c->Overlay();
        if (list.batches.empty()) continue;
        device.RenderOverlay(list);
        calls += int(list.batches.size());
    }
    DrawCalls() = calls;
}

int UiSystem::LastDrawCalls() {
    return DrawCalls();
}

}  // namespace engine::ui
