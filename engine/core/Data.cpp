/*
 * Manages one malloc'ed buffer and its size, freeing, duplicating or handing over the block as
 * values are assigned, moved or taken.
 */
#include "core/Data.h"

#include <cstdlib>
#include <cstring>

namespace e2d {

const Data Data::Null;

Data::Data(const Data& other)
{
    copy(other.bytes_, other.size_);
}

Data::Data(Data&& other) noexcept
{
    move(other);
}

Data::~Data()
{
    clear();
}

Data& Data::operator=(const Data& other)
{
    if (this != &other)
        copy(other.bytes_, other.size_);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept
{
    if (this != &other)
    {
        clear();
        move(other);
    }
    return *this;
}

void Data::move(Data& other)
{
    bytes_ = other.bytes_;
    size_ = other.size_;
    other.bytes_ = nullptr;
    other.size_ = 0;
}

void Data::copy(const unsigned char* bytes, int64_t size)
{
    // Copying its own buffer must stop here: clear would free the bytes about to be read.
    if (bytes == bytes_ && size == size_)
        return;
    clear();
    if (size <= 0 || !bytes)
        return;
    bytes_ = static_cast<unsigned char*>(malloc(static_cast<size_t>(size)));
    // When malloc fails the Data stays empty, as clear left it.
    if (!bytes_)
        return;
    memcpy(bytes_, bytes, static_cast<size_t>(size));
    size_ = size;
}

void Data::fastSet(unsigned char* bytes, int64_t size)
{
    // Passing the buffer already held changes only the size.
    if (bytes != bytes_)
        free(bytes_);
    bytes_ = bytes;
    size_ = bytes ? size : 0;
}

void Data::clear()
{
    free(bytes_);
    bytes_ = nullptr;
    size_ = 0;
}

unsigned char* Data::takeBuffer(int64_t* size)
{
    unsigned char* buffer = bytes_;
    if (size)
        *size = size_;
    bytes_ = nullptr;
    size_ = 0;
    return buffer;
}

} // namespace e2d
