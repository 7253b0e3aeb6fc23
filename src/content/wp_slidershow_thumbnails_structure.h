#pragma once
// The site's authors as its PelkoRestApi namespace sends them (GetAuthorsThumbnails), read
// by the record serialiser. The runner wraps the answer's array as {"rootObject": [...]};
// the site answers false when there is nothing to show, which the strip recognises before
// parsing. A root without an array means "fetch the list from the site".
//
//   Result<WPSlidershowThumbnailsRoot> authors = FromJson<WPSlidershowThumbnailsRoot>(text);
//   if (authors && authors->rootObject) for (const auto& author : *authors->rootObject) ...

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelko {

struct WPSlidershowThumbnailsStructure {
  std::int32_t id = 0;
  std::string name;   // display name
  std::string image;  // address of the portrait
};
BOOST_DESCRIBE_STRUCT(WPSlidershowThumbnailsStructure, (), (id, name, image))

struct WPSlidershowThumbnailsRoot {
  std::optional<std::vector<WPSlidershowThumbnailsStructure>> rootObject;
};
BOOST_DESCRIBE_STRUCT(WPSlidershowThumbnailsRoot, (), (rootObject))

}  // namespace pelko
