/*
 * Encodes small pixel buffers as PNG, JPEG, TIFF or WebP, and wraps plain bytes as zlib, gzip or
 * CCZ data. Both PNG entry points choose a colour type and row layout, then share writePng, which
 * collects libpng's output through a callback. The other encoders each run one library from set-up
 * to clean-up and copy the result into a Bytes value, so no library-owned memory reaches the
 * caller. TIFF alone goes through a temporary file. Some failures give an empty result, but many
 * library return codes are not examined.
 */
#include "support/ImageFixtures.h"

// clang-format off
// jpeglib.h expects size_t and FILE to be declared before it.
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2d::test {
namespace {

// libpng hands over its output in pieces; the io pointer set in writePng is the Bytes being built,
// so each piece is appended in order.
void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void pngFlush(png_structp) {}

Bytes writePng(int width, int height, int colorType, int bitDepth, const unsigned char* rows, size_t rowBytes,
               const Bytes* palette, const Bytes* paletteAlpha)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a fatal error by jumping back here, so a rejected combination of colour type
    // and depth yields an empty result instead of a partial file.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette)
    {
        // Entries are whole RGB triples: 7 bytes give 2 entries, and the last byte is ignored.
        std::vector<png_color> entries(palette->size() / 3);
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i] = png_color{(*palette)[i * 3], (*palette)[i * 3 + 1], (*palette)[i * 3 + 2]};
        png_set_PLTE(png, info, entries.data(), int(entries.size()));
        // The alpha list may be shorter than the palette; PNG treats the remaining entries as
        // opaque. An empty list writes no tRNS chunk at all.
        if (paletteAlpha && !paletteAlpha->empty())
            png_set_tRNS(png, info, paletteAlpha->data(), int(paletteAlpha->size()), nullptr);
    }
    png_write_info(png, info);
    for (int row = 0; row < height; ++row)
        png_write_row(png, const_cast<png_bytep>(rows + size_t(row) * rowBytes));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Keeps the top bitDepth bits of each 8-bit pixel and starts each row on a new byte, as PNG
// requires. With width 3 and depth 2 a row needs (6 + 7) / 8 = 1 byte; a pixel of 0xC0 at x = 1
// becomes sample 3, shifted left by 8 - 2 - 2 = 4, which sets 0x30. It reads one sample per pixel,
// so it suits single-channel images only.
Bytes packBits(const Bytes& pixels, int width, int height, int bitDepth, size_t* rowBytes)
{
    // Samples of less than a byte, most significant first.
    *rowBytes = (size_t(width) * size_t(bitDepth) + 7) / 8;
    Bytes packed(*rowBytes * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned sample = pixels[size_t(y) * width + x] >> (8 - bitDepth);
            const size_t bit = size_t(x) * bitDepth;
            packed[size_t(y) * *rowBytes + bit / 8] |= static_cast<unsigned char>(sample << (8 - bitDepth - bit % 8));
        }
    return packed;
}

} // namespace

Bytes encodePng(const Bytes& pixels, int width, int height, PngColor color, int bitDepth)
{
    int colorType = PNG_COLOR_TYPE_GRAY;
    int channels = 1;
    switch (color)
    {
    case PngColor::Gray:
        break;
    case PngColor::GrayAlpha:
        colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
        channels = 2;
        break;
    case PngColor::Rgb:
        colorType = PNG_COLOR_TYPE_RGB;
        channels = 3;
        break;
    case PngColor::Rgba:
        colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        channels = 4;
        break;
    }
    // PNG allows depths below 8 only for grey and palette images, so here color should be Gray.
    if (bitDepth < 8)
    {
        size_t rowBytes = 0;
        const Bytes packed = packBits(pixels, width, height, bitDepth, &rowBytes);
        return writePng(width, height, colorType, bitDepth, packed.data(), rowBytes, nullptr, nullptr);
    }
    if (bitDepth == 16)
    {
        // Each 8-bit sample v becomes the 16-bit sample v * 257 (big-endian).
        Bytes wide;
        for (unsigned char v : pixels)
        {
            wide.push_back(v);
            wide.push_back(v);
        }
        return writePng(width, height, colorType, 16, wide.data(), size_t(width) * channels * 2, nullptr, nullptr);
    }
    return writePng(width, height, colorType, 8, pixels.data(), size_t(width) * channels, nullptr, nullptr);
}

Bytes encodePalettePng(const Bytes& indices, int width, int height, const Bytes& paletteRgb, const Bytes& paletteAlpha)
{
    return writePng(width, height, PNG_COLOR_TYPE_PALETTE, 8, indices.data(), size_t(width), &paletteRgb,
                    &paletteAlpha);
}

Bytes encodeJpeg(const Bytes& pixels, int width, int height, int components)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so there is no failure path
    // below.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults are derived from in_color_space, so that must be set first, and the quality
    // call must follow or it would be overwritten. For RGB input they include a conversion to
    // YCbCr, so decoded colours can differ slightly even at quality 100.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both picks the row and ends the loop.
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(cinfo.next_scanline) * width * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // buffer and size are final only after jpeg_finish_compress. The memory was allocated by the
    // library and is not released by jpeg_destroy_compress, hence the copy and the free.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes encodeTiff(const Bytes& rgba, int width, int height)
{
    // libtiff writes through a file; a temporary one is the simplest sink.
    char path[] = "/tmp/arbor-tiff-XXXXXX";
    // mkstemp replaces the X characters in path with a unique name, so path must be a writable
    // array.
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    TIFF* tif = TIFFFdOpen(fd, path, "w");
    if (!tif)
        return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
    // RGB photometry accounts for three of the four samples; this tag declares the fourth as alpha
    // that has not been multiplied into the colours.
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    for (int row = 0; row < height; ++row)
        TIFFWriteScanline(tif, const_cast<unsigned char*>(rgba.data() + size_t(row) * width * 4), uint32_t(row), 0);
    // Closing also writes out the pending data and the directory, so the file can be read back
    // only after this.
    TIFFClose(tif); // closes fd
    Bytes out;
    if (std::FILE* file = std::fopen(path, "rb"))
    {
        unsigned char chunk[4096];
        size_t count = 0;
        while ((count = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
            out.insert(out.end(), chunk, chunk + count);
        std::fclose(file);
    }
    std::remove(path);
    return out;
}

Bytes encodeWebp(const Bytes& rgba, int width, int height)
{
    uint8_t* output = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output);
    // On failure size is 0 and output is null, which gives an empty result.
    Bytes out(output, output + size);
    WebPFree(output);
    return out;
}

Bytes zlibBytes(const Bytes& data)
{
    // compressBound gives the worst-case length; compress then replaces size with the real one,
    // and the buffer is cut to it.
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    compress(out.data(), &size, data.data(), uLong(data.size()));
    out.resize(size);
    return out;
}

Bytes gzipBytes(const Bytes& data)
{
    z_stream stream{};
    // Adding 16 to the window bits of 15 asks zlib for a gzip header and trailer instead of its
    // own wrapper.
    deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, uLong(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    // One call is enough because the output buffer is at least as large as deflateBound's worst
    // case.
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Bytes cczBytes(const Bytes& data)
{
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(16 + size);
    // Compresses straight in behind the 16 bytes kept for the header, so nothing has to be moved
    // afterwards.
    compress(out.data() + 16, &size, data.data(), uLong(data.size()));
    out.resize(16 + size);
    // The last four bytes hold the uncompressed length, big-endian: 300 bytes of data give 00 00
    // 01 2C. A reader can size its output buffer from them.
    const unsigned char header[16] = {'C',
                                      'C',
                                      'Z',
                                      '!',
                                      0,
                                      0,
                                      0,
                                      2,
                                      0,
                                      0,
                                      0,
                                      0,
                                      static_cast<unsigned char>(data.size() >> 24),
                                      static_cast<unsigned char>(data.size() >> 16),
                                      static_cast<unsigned char>(data.size() >> 8),
                                      static_cast<unsigned char>(data.size())};
    std::memcpy(out.data(), header, 16);
    return out;
}

} // namespace e2d::test
