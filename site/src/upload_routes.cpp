/*
 * Handles image uploads: the request must come from a known reader and carry an acceptable image
 * before anything is stored. The file is written first and its database row second, so a row is
 * added only once its file is in place. If the row cannot be added, the file is removed again.
 */
#include "upload_routes.h"

#include <fstream>

#include "http_answers.h"
#include "reader_auth.h"
#include "site_time.h"

namespace pelko::site {

namespace {

// The file type by its first bytes, never by the name the client sent.
const char* ImageExtension(const std::string& bytes) {
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0) return ".jpg";
  if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return ".png";
  return nullptr;
}

Outcome<Done> WriteAtomically(const std::filesystem::path& target, const std::string& bytes) {
  // The temporary file sits in the target's own folder because a rename is atomic only within one
  // file system.
  auto temporary = target.parent_path() / ("." + target.filename().string() + ".tmp");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes the buffered bytes out so that a full disk shows in the stream state checked next.
    // The enclosing block then closes the file before it is renamed.
    out.flush();
    if (!out) return InternalError("cannot write " + temporary.string());
  }
  std::error_code ec;
  std::filesystem::rename(temporary, target, ec);
  if (ec) return InternalError("cannot move upload into " + target.string() + ": " + ec.message());
  return Done{};
}

void Upload(SiteContext& site, const httplib::Request& req, httplib::Response& res) {
  auto reader = RequestReader(site, req);
  if (!reader) return AnswerError(res, reader.error());
  if (!req.is_multipart_form_data() || !req.has_file("image"))
    return AnswerError(res,
                       BadRequest("pelko_missing_image", "The form has no file field \"image\"."));
  const auto file = req.get_file_value("image");
  if (file.content.empty() || file.content.size() > kMaxUploadBody)
    return AnswerError(res, BadRequest("pelko_invalid_image", "The image is empty or too large."));
  const char* extension = ImageExtension(file.content);
  if (!extension)
    return AnswerError(res,
                       BadRequest("pelko_invalid_image", "Only JPEG and PNG images are accepted."));

  const std::string name = "upload-" + RandomHex(12) + extension;
  auto written = WriteAtomically(site.uploadsDir / name, file.content);
  if (!written) return AnswerError(res, written.error());
  // The second character of the extension picks the content type: 'j' in ".jpg" gives image/jpeg,
  // otherwise it is ".png".
  auto row = site.db.Run(
      "INSERT INTO uploads (file_name, content_type, size, created) VALUES (?, ?, ?, ?)",
      {name, std::string(extension[1] == 'j' ? "image/jpeg" : "image/png"),
       static_cast<std::int64_t>(file.content.size()), UtcDateText()});
  if (!row) {
    // A failed removal is ignored so that the client gets the database error that caused it.
    std::error_code ec;
    std::filesystem::remove(site.uploadsDir / name, ec);
    return AnswerError(res, row.error());
  }
  AnswerJson(res, 200,
             {{"id", row.value().lastInsertId},
              {"file", name},
              {"url", site.baseUrl + "/wp-content/pelko-uploads/" + name}});
}

}  // namespace

void AddUploadRoutes(httplib::Server& server, SiteContext& site) {
  // The handler keeps a reference to `site`, so the context must outlive the server's request
  // handling.
  server.Post("/imageUpload", [&site](const httplib::Request& req, httplib::Response& res) {
    Upload(site, req, res);
  });
}

}  // namespace pelko::site
