// Laying out a HUD's worth of text (about 2,000 glyphs, Chinese and English) when every glyph is
// already in the atlas, against the first layout that bakes them all: how much the glyph cache saves.
// Printed as ratios to the cached layout. Null render device: CPU work only (no GL upload).
//
//   build/release/bench/ui_text/bench_ui_text --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/RatioReport.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/text/TextEngine.h"

namespace {

using engine::ui::TextEngine;
using engine::ui::TextStyle;

/// About 2,000 visible characters: a paragraph of distinct ideographs mixed with English and digits.
const std::string& Hud() {
    static const std::string text = [] {
        std::string s;
        for (int i = 0; i < 1500; ++i) {
            const char32_t c = 0x4E00 + (i * 7) % 3000;
            s += char(0xE0 | (c >> 12));
            s += char(0x80 | ((c >> 6) & 0x3F));
            s += char(0x80 | (c & 0x3F));
            if (i % 30 == 29) s += " <color=yellow>Score 12345</color> ammo 30/90 ";
        }
        return s;
    }();
    return text;
}

TextStyle Style() {
    TextStyle style;
    style.fontSize = 24;
    return style;
}

void BM_LayoutCached(benchmark::State& state) {
    auto device = engine::CreateNullRenderDevice();
    TextEngine text(device.get());
    text.Layout(Hud(), Style(), 800, 2000);
    text.Flush();
    size_t quads = 0;
    for (auto _ : state) {
        quads = text.Layout(Hud(), Style(), 800, 2000).quads.size();
        text.Flush();
    }
    state.counters["quads"] = double(quads);
}

void BM_LayoutFirstBake(benchmark::State& state) {
    auto device = engine::CreateNullRenderDevice();
    size_t quads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto text = std::make_unique<TextEngine>(device.get());  // reads the font: not the measured part
        state.ResumeTiming();
        quads = text->Layout(Hud(), Style(), 800, 2000).quads.size();
        text->Flush();
        state.PauseTiming();
        text.reset();
        state.ResumeTiming();
    }
    state.counters["quads"] = double(quads);
}

BENCHMARK(BM_LayoutCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutFirstBake)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, "BM_LayoutCached", "Layout time of 2,000 glyphs");
}
