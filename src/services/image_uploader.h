#pragma once
// Posts one image as a multipart form upload (field "image", file "imageForShare.jpg")
// through the service runner, with the loader box up while it runs: the last screenshot
// (`useTakeScreenshot`) or `tempImage`. Success is reported through
// OnImageUploadComplete; failures through the runner's own pop-ups and retries.
//
// The endpoint `url` is a deployment setting (upload.url) unless the scene sets it; an
// upload with no endpoint, or with no picture to send, is logged by name and ends as a
// failed upload without contacting anyone. The signed-in reader's access token goes along as
// "Authorization: Bearer" (ServiceManager::ReaderAuthorization); the site refuses anonymous
// uploads. `ImageDownloader` is an empty behaviour.
//
//   auto* uploader = ImageUploader::Instance.Get();
//   uploader->OnImageUploadComplete.Add(this, &Share::OnUploaded);  // remove it first thing
//   uploader->TakeScreenshot();      // when useTakeScreenshot: a picture first
//   ... once the screenshot state is Complete: uploader->StartUpload();

#include <boost/describe.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/callback_list.h"
#include "platform/media/texture.h"
#include "shell/manager_singleton.h"

namespace pelko {

using ImageUploadCompleteCallback = CallbackList<>;

class ImageUploader : public Manager<ImageUploader, SingletonForm::Root> {
 public:
  std::string url;  // empty: the setting upload.url
  bool useTakeScreenshot = false;
  TexturePtr tempImage;
  std::vector<std::uint8_t> currentImageBytes;
  ImageUploadCompleteCallback OnImageUploadComplete;
  bool saveToLocal = false;
  bool saveToGallery = false;

  void StartUpload();
  // A screenshot of its own: album "Test", name "Test", no date stamp, saved at once.
  void TakeScreenshot();

  BOOST_DESCRIBE_CLASS(ImageUploader, (),
                       (dontDestroyOnLoad, url, useTakeScreenshot, tempImage, saveToLocal,
                        saveToGallery, StartUpload, TakeScreenshot),
                       (), ())

 protected:
  void Awake() override;
  void Start() override;  // CheckDependencies

 private:
  Routine UploadProcess();
  [[nodiscard]] std::vector<std::uint8_t> ImageBytes() const;
};

class ImageDownloader : public Behaviour {
 public:
  BOOST_DESCRIBE_CLASS(ImageDownloader, (), (), (), ())
};

}  // namespace pelko
