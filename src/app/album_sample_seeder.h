#pragma once
// Demo scenes only: fills an empty album folder with sample photos drawn here and saved as
// real JPEG files, so that the album section has something to show, move between, delete
// and share on a machine that has never taken an AR photo. It never touches an album that
// already holds a ".jpg" (the reader's own photos), and it runs at creation, before the
// album's slideshow lists the folder when it starts.
//
//   {"type": "AlbumSampleSeeder", "fields": {"album": "album", "count": 5}}
//
// The n-th sample ("muestra_n.jpg", n from 1) is a landscape in its own colours with the
// number n in large digits in its top-left corner, so a capture tells the photos apart.
// Samples are written in number order, so the newest is the one with the highest number.

#include <boost/describe.hpp>
#include <filesystem>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/result.h"
#include "platform/media/texture.h"

namespace pelko {

class AlbumSampleSeeder : public Behaviour {
 public:
  std::string album = "album";
  int count = 5;

  // The samples written into the album folder, or the reason none could be.
  [[nodiscard]] static Status SeedIfEmpty(const std::string& album, int count);
  // The picture of the n-th sample.
  [[nodiscard]] static TexturePtr SamplePicture(int number);

  BOOST_DESCRIBE_CLASS(AlbumSampleSeeder, (), (album, count), (), ())

 protected:
  void Awake() override;
};

}  // namespace pelko
