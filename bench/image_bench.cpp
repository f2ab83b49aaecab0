// Decoding a 1024 × 1024 RGBA PNG with the engine (and uploading it as a texture), against
// libpng's own simplified decode of the same file. The engine's extra work is the
// premultiplication pass and the upload; the ratio of the first two figures shows its cost.
#include "core/Configuration.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 1024;

// A PNG with smooth gradients and some noise, written by the engine's own PNG writer.
const std::vector<unsigned char>& pngFile()
{
    // Made on the first call and kept, so all the benchmarks decode the same bytes. Each asks for
    // it before its timed loop, which keeps the encoding out of the figures.
    static const std::vector<unsigned char> file = [] {
        std::vector<unsigned char> rgba(size_t(kSide) * kSide * 4);
        uint32_t seed = 12345;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                // Unsigned arithmetic wraps modulo 2^32, and the fixed start value gives the same
                // noise on every run. The blue channel uses the top three bits, a value from 0 to
                // 7.
                seed = seed * 1664525u + 1013904223u;
                unsigned char* p = &rgba[(size_t(y) * kSide + x) * 4];
                p[0] = static_cast<unsigned char>(x / 4);
                p[1] = static_cast<unsigned char>(y / 4);
                p[2] = static_cast<unsigned char>((x + y) / 8 + (seed >> 29));
                // x ^ y reaches at most 1023, and 1023 / 8 = 127, so alpha runs from 255 down to
                // 128. Partly transparent pixels give the premultiplication real work.
                p[3] = static_cast<unsigned char>(255 - (x ^ y) / 8);
            }
        auto* image = new e2d::Image();
        std::vector<unsigned char> bytes;
        const std::string path = (std::filesystem::temp_directory_path() / "arbor-image-bench.png").string();
        // If either step fails, bytes stays empty and the decode benchmarks get an empty file,
        // which they report as an error.
        if (image->initWithRawData(rgba.data(), int64_t(rgba.size()), kSide, kSide, 8, false) &&
            image->saveToFile(path, false))
        {
            // The stream closes at the end of this block, before the file is removed.
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::remove(path.c_str());
        image->release();
        return bytes;
    }();
    return file;
}

e2d::HeadlessGLContext* glContext()
{
    // A failed creation is kept as null and not tried again. The GPU information is gathered only
    // once a context exists, since GL can't be queried without one.
    static std::unique_ptr<e2d::HeadlessGLContext> context = [] {
        auto created = e2d::HeadlessGLContext::create(64, 64);
        if (created)
            e2d::Configuration::getInstance()->gatherGPUInfo();
        return created;
    }();
    return context.get();
}

void BM_LibpngDecode(benchmark::State& state)
{
    const auto& file = pngFile();
    // One buffer serves every pass, so this side doesn't time allocating its output.
    std::vector<unsigned char> pixels(size_t(kSide) * kSide * 4);
    for (auto _ : state)
    {
        png_image image{};
        // libpng's simplified API wants the structure zeroed and the version set before reading
        // begins.
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        {
            state.SkipWithError("libpng cannot read the file");
            return;
        }
        // Set between the two calls, because beginning the read fills in the file's own format. A
        // stride of 0 then means packed rows, here 1024 × 4 = 4096 bytes.
        image.format = PNG_FORMAT_RGBA;
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    // Counts decoded pixels, 4,194,304 bytes a pass, not the compressed size, so the throughputs
    // compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_LibpngDecode)->Unit(benchmark::kMillisecond);

void BM_EngineDecode(benchmark::State& state)
{
    const auto& file = pngFile();
    for (auto _ : state)
    {
        // A new image each pass, so its creation and release are part of the figure.
        auto* image = new e2d::Image();
        if (!image->initWithImageData(file.data(), int64_t(file.size())))
        {
            state.SkipWithError("the engine cannot decode the file");
            image->release();
            return;
        }
        benchmark::DoNotOptimize(image->getData());
        image->release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_EngineDecode)->Unit(benchmark::kMillisecond);

void BM_EngineDecodeAndUpload(benchmark::State& state)
{
    const auto& file = pngFile();
    if (!glContext())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    for (auto _ : state)
    {
        auto* image = new e2d::Image();
        auto* texture = new e2d::Texture2D();
        // The upload is tried only after a successful decode. Both objects are released before ok
        // is tested, so the early return leaves neither behind.
        const bool ok = image->initWithImageData(file.data(), int64_t(file.size())) && texture->initWithImage(image);
        image->release();
        texture->release();
        if (!ok)
        {
            state.SkipWithError("decode or upload failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_EngineDecodeAndUpload)->Unit(benchmark::kMillisecond);

} // namespace
