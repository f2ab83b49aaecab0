/*
 * Loads image files into textures and shares them by key, usually the full path, with the map
 * holding one reference to each. addImage does all the work in the call. addImageAsync queues a
 * request, the worker thread in loadImages decodes it, and addImageAsyncCallback, run by the
 * scheduler, makes the texture and calls back. queueMutex_ guards both queues, the callbacks
 * stored in them and needQuit_; textures_ and asyncRefCount_ are not locked and stay off the
 * worker. Returned textures belong to the cache, so a caller that needs one beyond its removal
 * must retain it.
 */
#include "renderer/TextureCache.h"

#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/Scheduler.h"
#include "renderer/Image.h"
#include "renderer/NinePatchImageParser.h"
#include "renderer/Texture2D.h"

#include <cstdio>
#include <vector>

namespace e2d {
namespace {

// An empty result means the file cannot be resolved, and the loaders treat it as not found.
std::string fullPathOf(const std::string& path)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    return fileUtils ? fileUtils->fullPathForFilename(path) : std::string();
}

// Bytes of the base level, without mipmaps. The division comes last so formats under 8 bits per
// pixel do not round to 0; 256 x 256 at 32 bits gives 262144.
unsigned long textureBytes(const Texture2D* texture)
{
    return static_cast<unsigned long>(texture->getPixelsWide()) * texture->getPixelsHigh() *
           texture->getBitsPerPixel() / 8;
}

} // namespace

TextureCache::TextureCache() = default;

TextureCache::~TextureCache()
{
    // The worker uses this object and its queues, so it must have ended before anything is torn
    // down; after that resultQueue_ can be read without the lock.
    waitForQuit();
    if (asyncRefCount_ > 0)
        Director::getInstance()->getScheduler()->unschedule(asSchedulerMethod(&TextureCache::addImageAsyncCallback),
                                                            this);
    // Results not yet delivered still own their images. Their callbacks are not run.
    for (AsyncResult& result : resultQueue_)
        safeRelease(result.image);
    removeAllTextures();
}

std::string TextureCache::getDescription() const
{
    char text[128];
    std::snprintf(text, sizeof(text), "<TextureCache | Number of textures = %d>", static_cast<int>(textures_.size()));
    return text;
}

// Returns the cached texture or loads the file within the call. Failures are not cached, so the
// next call tries again.
Texture2D* TextureCache::addImage(const std::string& path)
{
    const std::string fullPath = fullPathOf(path);
    if (fullPath.empty())
    {
        log("TextureCache: no file \"%s\"", path.c_str());
        return nullptr;
    }
    const auto found = textures_.find(fullPath);
    if (found != textures_.end())
        return found->second;

    auto* image = new Image();
    if (!image->initWithImageFile(fullPath))
    {
        image->release();
        return nullptr;
    }
    auto* texture = new Texture2D();
    if (texture->initWithImage(image))
    {
        // The creation reference becomes the cache's.
        textures_.emplace(fullPath, texture);
        // Has to run while the image is still alive, as the insets are read from it.
        readNinePatchInsets(image, texture, path);
    }
    else
    {
        log("TextureCache: cannot make a texture of \"%s\"", path.c_str());
        texture->release();
        texture = nullptr;
    }
    image->release();
    return texture;
}

// The key is used as given, without resolving it as a path. A cached key wins: the image is then
// ignored, even a null one.
Texture2D* TextureCache::addImage(Image* image, const std::string& key)
{
    const auto found = textures_.find(key);
    if (found != textures_.end())
        return found->second;
    if (!image)
        return nullptr;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image))
    {
        log("TextureCache: cannot make a texture for key \"%s\"", key.c_str());
        texture->release();
        return nullptr;
    }
    textures_.emplace(key, texture);
    return texture;
}

// The callback may run before this returns: with the texture when it is cached, or with null when
// the file is missing. Callers must be ready for it before they call.
void TextureCache::addImageAsync(const std::string& path, const Callback& callback)
{
    const std::string fullPath = fullPathOf(path);
    const auto found = fullPath.empty() ? textures_.end() : textures_.find(fullPath);
    if (found != textures_.end())
    {
        if (callback)
            callback(found->second);
        return;
    }
    FileUtils* fileUtils = FileUtils::getInstance();
    if (fullPath.empty() || !fileUtils || !fileUtils->isFileExist(fullPath))
    {
        if (callback)
            callback(nullptr);
        return;
    }

    if (!loadingThread_)
    {
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            // waitForQuit leaves the flag set, and a new worker would exit as soon as its queue
            // was empty.
            needQuit_ = false;
        }
        loadingThread_ = std::make_unique<std::thread>(&TextureCache::loadImages, this);
    }
    // asyncRefCount_ counts requests accepted but not yet delivered. The first one schedules the
    // callback and the last delivery unschedules it.
    if (asyncRefCount_ == 0)
        Director::getInstance()->getScheduler()->schedule(asSchedulerMethod(&TextureCache::addImageAsyncCallback), this,
                                                          0.0f, false);
    ++asyncRefCount_;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        requestQueue_.push_back(std::make_shared<AsyncRequest>(AsyncRequest{fullPath, callback}));
    }
    sleepCondition_.notify_one();
}

// Worker thread loop. It touches no textures, only files and decoded pixels. A quit request does
// not drop queued work: the loop ends once requestQueue_ is empty too.
void TextureCache::loadImages()
{
    for (;;)
    {
        std::shared_ptr<AsyncRequest> request;
        bool decodeIt = true;
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            sleepCondition_.wait(lock, [this] { return needQuit_ || !requestQueue_.empty(); });
            if (requestQueue_.empty())
                break; // quit with nothing left to do
            // Read but not removed, so unbindImageAsync can still find the request and clear its
            // callback while the file is being decoded.
            request = requestQueue_.front();
            // A result for the same file still waiting for delivery will make its texture.
            for (const AsyncResult& result : resultQueue_)
                if (result.request->filename == request->filename)
                {
                    decodeIt = false;
                    break;
                }
        }

        // Decoding runs without the lock, so the main thread can queue or unbind requests
        // meanwhile. A null image is passed on for a failed decode as well as a skipped one.
        Image* image = nullptr;
        if (decodeIt)
        {
            image = new Image();
            if (!image->initWithImageFileAsGiven(request->filename))
            {
                image->release();
                image = nullptr;
            }
        }

        // One lock covers both steps, so the request is always in one of the queues. The front is
        // still this request, because only this thread pops and new ones go to the back.
        std::lock_guard<std::mutex> lock(queueMutex_);
        requestQueue_.pop_front();
        resultQueue_.push_back(AsyncResult{request, image});
    }
}

// Delivers at most one result per call, which spreads the texture uploads over several scheduler
// calls.
void TextureCache::addImageAsyncCallback(float /*dt*/)
{
    AsyncResult result;
    Callback callback;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (resultQueue_.empty())
            return;
        result = resultQueue_.front();
        resultQueue_.pop_front();
        // Copied under the lock that the unbind methods hold when they clear it. The call itself
        // comes after the lock is released, so a callback may use addImageAsync without deadlock.
        callback = result.request->callback;
    }

    const std::string& filename = result.request->filename;
    Texture2D* texture = nullptr;
    const auto found = textures_.find(filename);
    if (found != textures_.end())
    {
        // Another request for the same file was delivered first; its texture is the one.
        texture = found->second;
    }
    else if (result.image)
    {
        // The texture is made here and not in loadImages because GL work belongs to the main
        // thread.
        texture = new Texture2D();
        if (texture->initWithImage(result.image))
        {
            readNinePatchInsets(result.image, texture, filename);
            textures_.emplace(filename, texture);
        }
        else
        {
            log("TextureCache: cannot make a texture of \"%s\"", filename.c_str());
            texture->release();
            texture = nullptr;
        }
    }

    if (callback)
        callback(texture);
    safeRelease(result.image);

    // Lowered only after the callback has run. If the last callback queues another file, the count
    // goes from 1 to 2 and back to 1, and the schedule stays in place.
    if (--asyncRefCount_ == 0)
        Director::getInstance()->getScheduler()->unschedule(asSchedulerMethod(&TextureCache::addImageAsyncCallback),
                                                            this);
}

// Drops only the callback; the file is still loaded and its texture cached. Both queues are
// searched, since the request may be decoded already. An unresolved name matches nothing, as
// addImageAsync queues no empty path.
void TextureCache::unbindImageAsync(const std::string& filename)
{
    const std::string fullPath = fullPathOf(filename);
    std::lock_guard<std::mutex> lock(queueMutex_);
    for (auto& request : requestQueue_)
        if (request->filename == fullPath)
            request->callback = nullptr;
    for (AsyncResult& result : resultQueue_)
        if (result.request->filename == fullPath)
            result.request->callback = nullptr;
}

void TextureCache::unbindAllImageAsync()
{
    std::lock_guard<std::mutex> lock(queueMutex_);
    for (auto& request : requestQueue_)
        request->callback = nullptr;
    for (AsyncResult& result : resultQueue_)
        result.request->callback = nullptr;
}

// Tries the key as given first, which finds textures added under a caller's own key and saves the
// path lookup for full paths, then the resolved path.
std::unordered_map<std::string, Texture2D*>::const_iterator TextureCache::findTexture(const std::string& key) const
{
    auto found = textures_.find(key);
    if (found == textures_.end())
        found = textures_.find(fullPathOf(key));
    return found;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    const auto found = findTexture(key);
    return found == textures_.end() ? nullptr : found->second;
}

// Gives up only the cache's reference: objects that retained the texture keep it, and a later
// addImage for the path loads a new one.
void TextureCache::removeTextureForKey(const std::string& key)
{
    const auto found = findTexture(key);
    if (found == textures_.end())
        return;
    Texture2D* texture = found->second;
    textures_.erase(found);
    texture->release();
}

void TextureCache::removeAllTextures()
{
    std::unordered_map<std::string, Texture2D*> textures;
    // The map is emptied before the first release, so code run by a texture's destruction cannot
    // find a released entry. Loads still pending are not cancelled and add their textures later.
    textures.swap(textures_);
    for (auto& entry : textures)
        entry.second->release();
}

// Searches by value, so the cost grows with the cache. The result is the stored key, which for
// addImage with an Image is the caller's key and need not be a path.
std::string TextureCache::getTextureFilePath(Texture2D* texture) const
{
    for (const auto& entry : textures_)
        if (entry.second == texture)
            return entry.first;
    return "";
}

// Blocks until the worker has decoded all queued requests. Does nothing lasting without a worker,
// and addImageAsync can start a new one afterwards.
void TextureCache::waitForQuit()
{
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Set under the lock so the worker cannot miss it between testing its condition and going
        // to sleep.
        needQuit_ = true;
    }
    sleepCondition_.notify_one();
    if (loadingThread_)
    {
        // Joined with the lock released, because the worker needs it to finish.
        loadingThread_->join();
        loadingThread_.reset();
    }
}

std::size_t TextureCache::getCachedTextureBytes() const
{
    std::size_t total = 0;
    for (const auto& entry : textures_)
        total += textureBytes(entry.second);
    return total;
}

std::string TextureCache::getCachedTextureInfo() const
{
    std::string info;
    char line[4096];
    unsigned long totalBytes = 0;
    for (const auto& entry : textures_)
    {
        const Texture2D* texture = entry.second;
        const unsigned bpp = texture->getBitsPerPixel();
        const unsigned long bytes = textureBytes(texture);
        // Summed in bytes, so rounding does not add up: two textures of 1536 bytes are listed as 1
        // KB each but total 3 KB.
        totalBytes += bytes;
        // snprintf cuts a line whose key is too long for the buffer, so the text stays terminated.
        std::snprintf(line, sizeof(line), "\"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB\n", entry.first.c_str(),
                      static_cast<unsigned long>(texture->getReferenceCount()),
                      static_cast<unsigned long>(texture->getName()),
                      static_cast<unsigned long>(texture->getPixelsWide()),
                      static_cast<unsigned long>(texture->getPixelsHigh()), static_cast<long>(bpp), bytes / 1024);
        info += line;
    }
    std::snprintf(line, sizeof(line), "TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
                  static_cast<long>(textures_.size()), totalBytes / 1024, double(totalBytes) / (1024.0 * 1024.0));
    info += line;
    return info;
}

// The path alone decides whether the image counts as nine-patch. The insets are parsed over the
// whole image and stored with a null frame, so they apply to the whole texture.
void TextureCache::readNinePatchInsets(Image* image, Texture2D* texture, const std::string& path)
{
    if (!image || !texture || !NinePatchImageParser::isNinePatchImage(path))
        return;
    NinePatchImageParser parser(image, Rect(0, 0, float(image->getWidth()), float(image->getHeight())), false);
    texture->addCapInsets(nullptr, parser.parseCapInset());
}

} // namespace e2d
