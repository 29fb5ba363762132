// The interface's frame cost: a HUD-sized tree (150 widgets, about 2,000 glyphs) in a frame where
// nothing changed against one where every widget changed (new colours, new texts), printed as
// ratios to the unchanged frame; an unchanged frame re-submits the cached batches, so the changed
// one should cost at least ten times as much. Also the draw calls of the whole gallery scene (counter
// "draw_calls"). Null render device: CPU work only.
//
//   build/release/bench/ui/bench_ui --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/RatioReport.h"
#include "content/scenes/ui_gallery/UiGalleryScene.h"
#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;
using namespace engine::ui;
using engine::ui::Image;

// A HUD: six rows of five cells, each cell a frame, an icon, a name, a count and a button: 150
// widgets; the texts hold about 2,000 characters.
struct Hud {
    std::vector<Image*> images;
    std::vector<Text*> texts;
    Canvas* canvas = nullptr;
};

std::string Name(int i, int variant) {
    static const char* words[] = {"火箭筒", "Rocket", "钻石", "Diamonds", "生命", "Health", "弹药", "Ammo"};
    std::string s;
    for (int k = 0; k < 7; ++k)
        s += std::string(words[(i + k + variant) % 8]) + " ";
    return s + std::to_string(1000 + i * 37 + variant);
}

std::string Count(int i, int variant) {
    return "弹药 " + std::to_string(30 + i + variant) + " / 90  Score " + std::to_string(12345 + i * 7);
}

Hud BuildHud(RenderDevice& device) {
    Hud hud;
    GameObject* root = GameObject::Create("Hud");
    hud.canvas = root->AddComponent<Canvas>();
    auto page = std::make_shared<Sprite>();
    engine::Image pixels;
    pixels.width = pixels.height = 1;
    pixels.pixels = {255, 255, 255, 255};
    page->texture = device.TextureCreate(pixels);  // one atlas page
    page->width = page->height = 64;
    page->borderLeft = page->borderRight = page->borderTop = page->borderBottom = 16;
    // Six rows laid out by row groups (whose inputs the unchanged frame checks too).
    GameObject* rows[6];
    for (int r = 0; r < 6; ++r) {
        rows[r] = CreateUiObject("Row", root->transform());
        auto* rt = rows[r]->GetComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {1, 0});
        rt->SetPivot({0.5f, 0});
        rt->SetSizeDelta({-20, 110});
        rt->SetAnchoredPosition({0, float(10 + r * 118)});
        auto* row = rows[r]->AddComponent<HorizontalLayoutGroup>();
        row->spacing = 10;
        row->childControlWidth = false;
        row->childControlHeight = false;
        row->childForceExpandWidth = false;
    }
    for (int i = 0; i < 30; ++i) {
        GameObject* cell = CreateUiObject("Cell", rows[i / 5]->transform());
        cell->GetComponent<RectTransform>()->SetSizeDelta({240, 110});
        auto* frame = cell->AddComponent<Image>();
        frame->SetSprite(page);
        frame->SetType(ImageType::Sliced);
        hud.images.push_back(frame);
        GameObject* icon = CreateUiObject("Icon", cell->transform());
        icon->GetComponent<RectTransform>()->SetSizeDelta({60, 60});
        icon->GetComponent<RectTransform>()->SetAnchoredPosition({-80, 0});
        auto* iconImg = icon->AddComponent<Image>();
        iconImg->SetSprite(page);
        hud.images.push_back(iconImg);
        GameObject* name = CreateUiObject("Name", cell->transform());
        name->GetComponent<RectTransform>()->StretchToParent({80, 50}, {6, 6});
        auto* nameText = name->AddComponent<Text>();
        nameText->SetFontSize(20);
        nameText->SetText(Name(i, 0));
        hud.texts.push_back(nameText);
        GameObject* count = CreateUiObject("Count", cell->transform());
        count->GetComponent<RectTransform>()->StretchToParent({80, 6}, {6, 60});
        auto* countText = count->AddComponent<Text>();
        countText->SetFontSize(20);
        countText->SetText(Count(i, 0));
        hud.texts.push_back(countText);
        cell->AddComponent<Button>();
    }
    return hud;
}

// Each frame of the measured loop: optionally touch every widget, then run the frame (canvases
// update after LateUpdate) and draw the overlay on the null device.
void RunHud(benchmark::State& state, bool changeEverything) {
    Debug::SetConsoleLevel(LogLevel::Warning);
    auto device = CreateNullRenderDevice({1280, 720});
    UiSystem::SetScreenSizeOverride({1280, 720});
    {
        Runtime runtime;
        auto* renderer = runtime.AddSystem(std::make_unique<RenderSystem>(*device));
        renderer->SetRenderEveryFrame(false);
        Hud hud = BuildHud(*device);
        runtime.StepFrames(2);  // laid out and baked once
        size_t glyphs = 0;
        for (Text* t : hud.texts)
            glyphs += size_t(t->characterCount());
        int variant = 0;
        for (auto _ : state) {
            if (changeEverything) {
                ++variant;
                const float shade = (variant % 2) ? 0.9f : 1.0f;
                for (Image* img : hud.images)
                    img->SetColor({shade, shade, shade, 1});
                for (size_t i = 0; i < hud.texts.size(); ++i)
                    hud.texts[i]->SetText(i % 2 ? "x" + std::to_string(int(i) * 13 + variant % 2)
                                                : Name(int(i), variant % 2));
            }
            runtime.StepFrames(1);
            renderer->RenderNow();
        }
        state.counters["widgets"] = double(hud.images.size() + hud.texts.size() + 30);
        state.counters["glyphs"] = double(glyphs);
        state.counters["draw_calls"] = UiSystem::LastDrawCalls();
    }
    UiSystem::SetScreenSizeOverride({0, 0});
}

void BM_HudEveryWidgetChanged(benchmark::State& state) {
    RunHud(state, true);
}
void BM_HudUnchanged(benchmark::State& state) {
    RunHud(state, false);
}

// <build>/bench/ui/bench_ui finds <build>/assets unless RUBBLE_ASSETS says otherwise.
void FindAssets() {
    if (std::getenv("RUBBLE_ASSETS")) return;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) Resources::SetRoot(exe.parent_path().parent_path().parent_path() / "assets");
}

// The whole gallery: its draw calls once it has run a second (goal: under 20), and its frame cost.
void BM_GalleryFrame(benchmark::State& state) {
    FindAssets();
    Debug::SetConsoleLevel(LogLevel::Warning);
    auto store = CreateMemorySettingsStore();
    ScopedSettings settings(*store);
    auto device = CreateNullRenderDevice({1280, 720});
    {
        Runtime runtime;
        auto* renderer = runtime.AddSystem(std::make_unique<RenderSystem>(*device));
        renderer->SetRenderEveryFrame(false);
        content::RegisterUiGalleryScene();
        SceneManager::LoadScene("UiGallery");
        runtime.StepFrames(60);
        for (auto _ : state) {
            runtime.StepFrames(1);
            renderer->RenderNow();
        }
        state.counters["draw_calls"] = UiSystem::LastDrawCalls();
    }
}

BENCHMARK(BM_HudEveryWidgetChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GalleryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, "BM_HudUnchanged", "frame time");
}
