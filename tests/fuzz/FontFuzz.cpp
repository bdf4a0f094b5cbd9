// Font files: FreeType's reading of a face, glyphs and kerning, and a wrapped layout of text in it.
#include "FuzzSupport.h"

#include "engine/render/FontFace.h"
#include "engine/render/FontLayout.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = fuzz::scratchFile("face.ttf", data, size);
    if (std::shared_ptr<engine::FontFace> face = engine::FontFace::get(path, 24)) {
        for (char32_t c : {U'A', U'g', U'\u68d2', U' '}) face->glyph(c);
        face->kerning(U'A', U'V');
        engine::TextLayoutOptions options;
        options.boxWidth = 120;
        options.hAlign = engine::TextHAlignment::Center;
        engine::layoutText(U"Lollipop \u68d2\u68d2 AVA\nx", {face}, options);
    }
    engine::FontFace::purgeCache();
    fuzz::endInput();
    return 0;
}
