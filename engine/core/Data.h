#pragma once

#include <cstdint>

namespace e2d {

// An owned byte buffer (allocated with malloc) and its size: whole files, images, fonts.
class Data
{
public:
    static const Data Null;

    Data() = default;
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();

    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;

    unsigned char* getBytes() const { return bytes_; }
    int64_t getSize() const { return size_; }

    // Copies size bytes; a size of 0 or less leaves the Data empty.
    void copy(const unsigned char* bytes, int64_t size);
    // Adopts a buffer the caller allocated with malloc, freeing what was held before.
    void fastSet(unsigned char* bytes, int64_t size);
    void clear();
    bool isNull() const { return bytes_ == nullptr || size_ == 0; }

    // Hands the buffer to the caller (who frees it) and leaves the Data empty.
    unsigned char* takeBuffer(int64_t* size = nullptr);

private:
    void move(Data& other);

    unsigned char* bytes_ = nullptr;  // owned, malloc'ed
    int64_t size_ = 0;
};

} // namespace e2d
