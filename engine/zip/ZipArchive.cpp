/*
 * Reads zip entries through a libzip handle and builds new archives in memory. Opening first drops
 * whatever was open, and reading by name is a lookup followed by a read by index. An archive
 * opened from memory lets libzip read straight from owned_, so that buffer has to live as long as
 * za_. Opening and reading report failure by their return value and put the text in error_, while
 * ZipWriter only collects entries until Finish, which does the libzip work and throws on failure.
 */
#include "engine/zip/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <stdexcept>

namespace engine {

int ZipArchive::defaultCodePage = 65001;

namespace {
// EntryName and Find both take their flags from here, so a name returned by one can be looked up
// with the other. The page is read at each call, so changing it also affects archives already
// open.
zip_flags_t NameFlags() {
  if (ZipArchive::defaultCodePage == 65001) return ZIP_FL_ENC_RAW;  // names are UTF-8 bytes
  if (ZipArchive::defaultCodePage == 437) return ZIP_FL_ENC_STRICT;
  return ZIP_FL_ENC_GUESS;
}
}  // namespace

ZipArchive::~ZipArchive() { Close(); }

// Moving the vector keeps its heap buffer at the same address, so a handle opened from memory
// still points at valid bytes. The source's handle becomes null, so its destructor discards
// nothing.
ZipArchive::ZipArchive(ZipArchive&& o) noexcept
    : za_(std::exchange(o.za_, nullptr)), owned_(std::move(o.owned_)), error_(std::move(o.error_)) {}

ZipArchive& ZipArchive::operator=(ZipArchive&& o) noexcept {
  if (this != &o) {
    Close();
    za_ = std::exchange(o.za_, nullptr);
    owned_ = std::move(o.owned_);
    error_ = std::move(o.error_);
  }
  return *this;
}

void ZipArchive::Close() {
  // The handle goes before owned_ is cleared, because it may still refer to those bytes.
  if (za_) zip_discard(za_);
  za_ = nullptr;
  owned_.clear();
}

bool ZipArchive::OpenFile(const std::string& path) {
  // The old archive is gone even when the new one fails to open; the object is then simply closed.
  Close();
  int code = 0;
  za_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!za_) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    error_ = std::string("cannot open zip ") + path + ": " + zip_error_strerror(&err);
    zip_error_fini(&err);
    return false;
  }
  error_.clear();
  return true;
}

bool ZipArchive::OpenMemory(const uint8_t* data, size_t size) { return OpenMemory(Bytes(data, data + size)); }

bool ZipArchive::OpenMemory(Bytes bytes) {
  Close();
  owned_ = std::move(bytes);
  zip_error_t err;
  zip_error_init(&err);
  // The 0 tells libzip not to free the buffer: owned_ keeps it.
  zip_source_t* src = zip_source_buffer_create(owned_.data(), owned_.size(), 0, &err);
  if (src) {
    za_ = zip_open_from_source(src, ZIP_RDONLY, &err);
    // libzip takes over the source only when the open succeeds, so a failed open has to free it
    // here.
    if (!za_) zip_source_free(src);
  }
  if (!za_) {
    error_ = std::string("cannot open zip from memory: ") + zip_error_strerror(&err);
    zip_error_fini(&err);
    owned_.clear();
    return false;
  }
  zip_error_fini(&err);
  error_.clear();
  return true;
}

size_t ZipArchive::EntryCount() const {
  if (!za_) return 0;
  zip_int64_t n = zip_get_num_entries(za_, 0);
  return n < 0 ? 0 : static_cast<size_t>(n);
}

std::string ZipArchive::EntryName(size_t index) const {
  if (!za_) return {};
  const char* n = zip_get_name(za_, index, NameFlags());
  return n ? std::string(n) : std::string();
}

bool ZipArchive::IsDirectory(size_t index) const {
  std::string n = EntryName(index);
  return !n.empty() && n.back() == '/';
}

std::vector<std::string> ZipArchive::EntryNames() const {
  std::vector<std::string> out;
  size_t n = EntryCount();
  out.reserve(n);
  // An entry whose name cannot be read yields an empty string, so positions in the list still
  // match entry indexes.
  for (size_t i = 0; i < n; ++i) out.push_back(EntryName(i));
  return out;
}

int64_t ZipArchive::Find(const std::string& name) const {
  if (!za_) return -1;
  return zip_name_locate(za_, name.c_str(), NameFlags());
}

std::optional<Bytes> ZipArchive::Read(const std::string& name, size_t maxSize) {
  int64_t i = Find(name);
  if (i < 0) {
    error_ = "no zip entry " + name;
    return std::nullopt;
  }
  return Read(static_cast<size_t>(i), maxSize);
}

std::optional<Bytes> ZipArchive::Read(size_t index, size_t maxSize) {
  constexpr size_t kChunk = size_t{64} << 10;
  if (!za_) {
    error_ = "zip not open";
    return std::nullopt;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    error_ = std::string("cannot stat zip entry: ") + zip_strerror(za_);
    return std::nullopt;
  }
  // Used in error texts only; an entry without a name shows as its index, such as "#3".
  const std::string name = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "#" + std::to_string(index);
  auto tooLarge = [&](uint64_t size) {
    error_ = "zip entry " + name + " is too large: " + std::to_string(size) + " bytes, the limit is " +
             std::to_string(maxSize);
    return std::nullopt;
  };
  if (st.size > maxSize) return tooLarge(st.size);
  zip_file_t* f = zip_fopen_index(za_, index, 0);
  if (!f) {
    error_ = "cannot open zip entry " + name + ": " + zip_strerror(za_);
    return std::nullopt;
  }
  Bytes out;
  out.reserve(static_cast<size_t>(std::min<zip_uint64_t>(st.size, kChunk)));
  bool failed = false;
  for (;;) {
    size_t have = out.size();
    // One byte past the limit is asked for, to tell an entry that yields more than it may.
    size_t room = maxSize - have;
    // The loop stops once out is longer than maxSize, so room cannot underflow. With maxSize 100
    // the first request is 101 bytes, and getting all 101 proves the entry too long. A large room
    // takes the kChunk branch, so room + 1 cannot wrap even for the largest size_t.
    size_t want = room >= kChunk ? kChunk : room + 1;
    out.resize(have + want);
    zip_int64_t r = zip_fread(f, out.data() + have, want);
    out.resize(have + static_cast<size_t>(r > 0 ? r : 0));
    if (r < 0) failed = true;
    if (r <= 0 || out.size() > maxSize) break;
  }
  std::optional<Bytes> result;
  // A read error is reported ahead of any size mismatch it caused. Success leaves error_
  // untouched, so callers judge by the returned optional.
  if (failed)
    error_ = "cannot read zip entry " + name + ": " + zip_file_strerror(f);
  else if (out.size() > maxSize)
    tooLarge(out.size());
  else if (out.size() != st.size)
    error_ = "cannot read zip entry " + name + ": " + std::to_string(out.size()) + " of " +
             std::to_string(st.size) + " bytes";
  else
    result = std::move(out);
  zip_fclose(f);
  return result;
}

void ZipWriter::Add(const std::string& name, Bytes content, int level) {
  entries_.push_back({name, std::move(content), level});
}

Bytes ZipWriter::Finish() const {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* buf = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (!buf) throw std::runtime_error(std::string("zip: ") + zip_error_strerror(&err));
  // zip_close releases the archive's reference to the source; this extra one keeps the written
  // bytes readable afterwards.
  zip_source_keep(buf);
  zip_t* za = zip_open_from_source(buf, ZIP_TRUNCATE, &err);
  if (!za) {
    zip_source_free(buf);
    std::string m = zip_error_strerror(&err);
    zip_error_fini(&err);
    throw std::runtime_error("zip: " + m);
  }
  auto fail = [&](const std::string& what) {
    // The text belongs to za, so it is copied before the discard.
    std::string m = what + ": " + zip_strerror(za);
    zip_discard(za);
    zip_source_free(buf);
    throw std::runtime_error("zip: " + m);
  };
  for (const Entry& e : entries_) {
    // The content is borrowed, not copied, and is read as late as zip_close, so entries_ must stay
    // unchanged until then.
    zip_source_t* s = zip_source_buffer(za, e.content.data(), e.content.size(), 0);
    if (!s) fail("add " + e.name);
    // A name added twice replaces the earlier entry, so the last content wins.
    zip_int64_t idx = zip_file_add(za, e.name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
      zip_source_free(s);
      fail("add " + e.name);
    }
    zip_int32_t method = e.level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    // For deflate, libzip takes 0 as its default level, hence -1 becomes 0; a caller's own 0 has
    // already selected storing.
    zip_uint32_t lvl = e.level < 0 ? 0 : static_cast<zip_uint32_t>(e.level);
    if (zip_set_file_compression(za, idx, method, lvl) != 0) fail("compression " + e.name);
    // 1 January 2000, 00:00: a fixed stamp keeps archives reproducible.
    if (zip_file_set_dostime(za, idx, 0, static_cast<zip_uint16_t>((20 << 9) | (1 << 5) | 1), 0) != 0)
      fail("time " + e.name);
  }
  if (zip_close(za) != 0) fail("close");
  Bytes out;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(buf, &st) == 0 && zip_source_open(buf) == 0) {
    out.resize(static_cast<size_t>(st.size));
    zip_int64_t r = zip_source_read(buf, out.data(), out.size());
    zip_source_close(buf);
    if (r < 0 || static_cast<size_t>(r) != out.size()) out.clear();
  }
  zip_source_free(buf);
  zip_error_fini(&err);
  // A short or failed read has emptied out, which is an error only if there was something to
  // write.
  if (out.empty() && !entries_.empty()) throw std::runtime_error("zip: cannot read the written archive");
  return out;
}

}  // namespace engine
