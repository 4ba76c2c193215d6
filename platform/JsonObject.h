#pragma once
// A minimal JSON object model with its own reader and writer: objects are ordered lists of keyed
// items whose values are texts, 32-bit integers, lists or nested objects. No booleans, null,
// fractions or escape decoding; the reader stops where it meets anything else and returns what
// it has read. Not for outside data.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace JsonObject {

enum class JsonItemType { String = 0, Array = 1, Integer = 2, Node = 3 };

class Json;
struct ListValue;
using List = std::vector<ListValue>;
// A list element: a text, an integer, a list, an object, or a value of another type (written as
// nothing).
struct ListValue {
  std::variant<std::string, int32_t, std::shared_ptr<List>, std::shared_ptr<Json>, double> v;
};

// None (a text item without text), a text, an integer, a list, an array of texts, an object.
using ItemValue =
    std::variant<std::monostate, std::string, int32_t, std::shared_ptr<List>, std::vector<std::string>, std::shared_ptr<Json>>;

struct JsonItem {
  std::string Key;
  JsonItemType ItemType = JsonItemType::String;
  ItemValue Value;
};

class Jszn {
 public:
  explicit Jszn(JsonItem item) : item(std::move(item)) {}
  JsonItem item;
  std::string ToString() const;
  int32_t ToInt() const;
  // An array of texts as added; a list of another kind is std::bad_cast.
  std::optional<std::vector<std::string>> ToArray() const;
  Jszn operator[](const std::string& key) const;
  Jszn operator[](int index) const;
};

class Json {
 public:
  // std::invalid_argument for an empty key or a missing value.
  void Add(const std::string& key, const char* value);
  void Add(const std::string& key, const std::string& value);
  void Add(const std::string& key, int32_t value);
  void Add(const std::string& key, std::shared_ptr<List> value);
  void Add(const std::string& key, std::vector<std::string> value);
  void Add(const std::string& key, std::shared_ptr<Json> value);
  int Length() const { return static_cast<int>(items.size()); }
  Jszn operator[](const std::string& key) const;
  const JsonItem& operator[](int index) const { return items.at(static_cast<size_t>(index)); }
  std::string ToString() const;
  static std::shared_ptr<Json> Parse(const std::string& jsonString);

  int Deep = 0;
  Json* Parent = nullptr;
  std::vector<JsonItem> items;
};

class JsonConvert {
 public:
  class Reader {
   public:
    // Lists and objects nest at most this deep: every level is a frame of EnumKey or EnumList (and
    // of the writer and the destructors later), so the bound keeps a crafted text from the end of
    // the stack, also a worker's under the sanitizers, and no document of this model comes close.
    static constexpr int kMaxDepth = 100;
    // std::length_error for a text longer than the reader's int positions reach.
    explicit Reader(std::string text);
    std::string xml;
    int current = 0;
    std::shared_ptr<Json> ToJson() { return EnumKey(); }
    std::shared_ptr<Json> EnumKey();
    std::shared_ptr<List> EnumList();
    void Skip();
    std::string Read(int start, int count) const { return xml.substr(static_cast<size_t>(start), static_cast<size_t>(count)); }
    void Plus() { ++current; }
    void Plus(int count) { current += count; }

   private:
    // One level of nesting for the life of the scope; std::length_error past kMaxDepth.
    struct Level {
      explicit Level(Reader& r);
      ~Level() { --reader.depth_; }
      Level(const Level&) = delete;
      Level& operator=(const Level&) = delete;
      Reader& reader;
    };
    int depth_ = 0;
    // The character at the position; std::out_of_range at the end of the text.
    char C() const;
    std::string ReadQuoted();
    // The integer up to the next of the end characters; none when it is not one.
    std::optional<int32_t> ReadNumber(char end);
  };
  class Writer {
   public:
    explicit Writer(const Json* j) : json(j) {}
    const Json* json;
    std::string ToString() const { return EnumKey(*json); }
    static std::string EnumKey(const Json& j);
    static std::string EnumList(const List& l);
  };
};

}  // namespace JsonObject
