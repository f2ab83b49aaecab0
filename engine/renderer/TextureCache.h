#pragma once

#include "core/Ref.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace e2d {

class Image;
class Texture2D;

// Makes each image file one shared texture, keyed by the file's full path; holds one reference
// to every texture in it. Loading is synchronous on the main thread; the asynchronous path
// decodes on a loader thread of its own and turns one image a frame into a texture on the main
// thread. The loader never touches the texture map or GL.
class TextureCache : public Ref
{
public:
    using Callback = std::function<void(Texture2D*)>;

    TextureCache();
    ~TextureCache() override;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    virtual std::string getDescription() const;

    // The cached texture of the file, loading it on first use; null when the file is missing or
    // does not decode. Not autoreleased: the cache holds it.
    Texture2D* addImage(const std::string& path);
    // The texture under key, or a new one made from the image and cached under key; null when
    // the upload fails.
    Texture2D* addImage(Image* image, const std::string& key);

    // Main thread. The callback runs on the main thread, during a scheduler update.
    virtual void addImageAsync(const std::string& path, const Callback& callback);
    // Drops the notification of pending requests for the file; the texture is still cached.
    virtual void unbindImageAsync(const std::string& filename);
    virtual void unbindAllImageAsync();

    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // The key of a cached texture, "" when it is not cached.
    std::string getTextureFilePath(Texture2D* texture) const;

    // Stops and joins the loader thread when it runs.
    void waitForQuit();

    // One line per texture and a summary line.
    std::string getCachedTextureInfo() const;
    // How many textures the cache holds, and the bytes their pixels take.
    std::size_t getCachedTextureCount() const { return textures_.size(); }
    std::size_t getCachedTextureBytes() const;

    // Stores the border's cap insets on the texture when path names a nine-patch image.
    void readNinePatchInsets(Image* image, Texture2D* texture, const std::string& path);

    // The delivery step: scheduled every frame while asynchronous requests are pending, it
    // turns at most one decoded image into a texture and calls its callback.
    void addImageAsyncCallback(float dt);

private:
    struct AsyncRequest
    {
        std::string filename;
        Callback callback; // emptied by unbind; guarded by queueMutex_
    };
    struct AsyncResult
    {
        std::shared_ptr<AsyncRequest> request;
        Image* image = nullptr; // owned (one reference); null when decoding failed
    };

    void loadImages();
    std::unordered_map<std::string, Texture2D*>::const_iterator findTexture(const std::string& key) const;

    std::unique_ptr<std::thread> loadingThread_;
    std::deque<std::shared_ptr<AsyncRequest>> requestQueue_; // guarded by queueMutex_
    std::deque<AsyncResult> resultQueue_;                    // guarded by queueMutex_
    std::mutex queueMutex_;
    // Waited on with queueMutex_, so a request made while the loader checks the queue is never
    // missed.
    std::condition_variable sleepCondition_;
    bool needQuit_ = false; // guarded by queueMutex_
    int asyncRefCount_ = 0;
    std::unordered_map<std::string, Texture2D*> textures_; // retained; main thread only
};

} // namespace e2d
