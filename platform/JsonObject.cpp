/*
 * Converts between JSON text and a tree of ordered, keyed items. Reader::EnumKey and
 * Reader::EnumList call each other for nested values and advance one shared position; the Writer's
 * functions of the same names walk the tree back into text. Jszn wraps a copy of one item and
 * checks its type tag before giving out a number, array or child, so chained lookups step down the
 * tree. Texts are stored and written exactly as they stood between their quotes.
 */
#include "platform/JsonObject.h"

#include <cstdint>
#include <stdexcept>
#include <typeinfo>

namespace JsonObject {
namespace {

template <class T>
ListValue Elem(T value) {
  // Emplacing by type fixes which alternative is chosen, with no overload resolution between text,
  // number and pointers.
  ListValue e;
  e.v.template emplace<T>(std::move(value));
  return e;
}

const char* kArgError = "键值不能为空,参数不能为null";

void CheckKey(const std::string& key) {
  if (key.empty()) throw std::invalid_argument(kArgError);
}

std::string WriteStrings(const std::vector<std::string>& l) {
  std::string out = "[";
  for (size_t i = 0; i < l.size(); ++i) out += (i ? ",\"" : "\"") + l[i] + "\"";
  return out + "]";
}

// Gives the value as JSON except for texts, which come back without quotes: Writer::EnumKey adds
// them for String items, while Jszn::ToString hands out the bare text. List and object pointers
// are dereferenced, which is why Add refuses null ones.
std::string ValueText(const ItemValue& v) {
  struct V {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(int32_t i) const { return std::to_string(i); }
    std::string operator()(const std::shared_ptr<List>& l) const { return JsonConvert::Writer::EnumList(*l); }
    std::string operator()(const std::vector<std::string>& l) const { return WriteStrings(l); }
    std::string operator()(const std::shared_ptr<Json>& j) const { return j->ToString(); }
  };
  return std::visit(V{}, v);
}

}  // namespace

void Json::Add(const std::string& key, const char* value) {
  CheckKey(key);
  // This test must come before the std::string is built, since building one from a null pointer is
  // undefined.
  if (!value) throw std::invalid_argument(kArgError);
  items.push_back({key, JsonItemType::String, std::string(value)});
}
void Json::Add(const std::string& key, const std::string& value) {
  CheckKey(key);
  items.push_back({key, JsonItemType::String, value});
}
void Json::Add(const std::string& key, int32_t value) {
  CheckKey(key);
  items.push_back({key, JsonItemType::Integer, value});
}
void Json::Add(const std::string& key, std::shared_ptr<List> value) {
  CheckKey(key);
  if (!value) throw std::invalid_argument(kArgError);
  items.push_back({key, JsonItemType::Array, std::move(value)});
}
void Json::Add(const std::string& key, std::vector<std::string> value) {
  CheckKey(key);
  items.push_back({key, JsonItemType::Array, std::move(value)});
}
void Json::Add(const std::string& key, std::shared_ptr<Json> value) {
  CheckKey(key);
  if (!value) throw std::invalid_argument(kArgError);
  items.push_back({key, JsonItemType::Node, std::move(value)});
}

// The first item with the key wins. Add appends without looking for duplicates, so a second item
// with the same key is written out but not found here. The result copies the item, yet nested
// lists and objects stay shared with the tree.
Jszn Json::operator[](const std::string& key) const {
  for (const auto& i : items)
    if (i.Key == key) return Jszn(i);
  throw std::invalid_argument("没有找到Key为 " + key + " 的数据序列");
}

std::string Json::ToString() const { return JsonConvert::Writer(this).ToString(); }

// The opening brace must be the very first character: any other, a space included, gives an empty
// object, and an empty text throws. Text after the root object's end is not examined.
std::shared_ptr<Json> Json::Parse(const std::string& jsonString) {
  JsonConvert::Reader reader(jsonString);
  reader.current = 0;
  return reader.EnumKey();
}

std::string Jszn::ToString() const { return ValueText(item.Value); }

int32_t Jszn::ToInt() const {
  // Tag and stored alternative are both checked because items is public and the two can be set
  // apart. A text such as "5" is not converted.
  if (item.ItemType != JsonItemType::Integer || !std::holds_alternative<int32_t>(item.Value))
    throw std::out_of_range("该返回数据类型不应为数字整型 Integer");
  return std::get<int32_t>(item.Value);
}

std::optional<std::vector<std::string>> Jszn::ToArray() const {
  if (item.ItemType != JsonItemType::Array) throw std::out_of_range("该返回数据类型不应为数组型 Array");
  // An Array item without a value gives no list. Arrays read by Parse are held as List, so they
  // end in the bad_cast below; only a vector of texts passes.
  if (std::holds_alternative<std::monostate>(item.Value)) return std::nullopt;
  if (auto* l = std::get_if<std::vector<std::string>>(&item.Value)) return *l;
  throw std::bad_cast();
}

Jszn Jszn::operator[](const std::string& key) const {
  if (item.ItemType != JsonItemType::Node || !std::holds_alternative<std::shared_ptr<Json>>(item.Value))
    throw std::out_of_range("该返回数据类型不应为数据节点类型 Node");
  return (*std::get<std::shared_ptr<Json>>(item.Value))[key];
}

Jszn Jszn::operator[](int index) const {
  if (item.ItemType != JsonItemType::Array) throw std::out_of_range("该返回数据类型不应为数组类型 Array");
  JsonItem out;
  if (auto* s = std::get_if<std::vector<std::string>>(&item.Value)) {
    out.ItemType = JsonItemType::String;
    // A negative index becomes a huge size_t, so at() throws std::out_of_range for it just as for
    // one past the end.
    out.Value = s->at(static_cast<size_t>(index));
    return Jszn(out);
  }
  const auto* l = std::get_if<std::shared_ptr<List>>(&item.Value);
  if (!l || !*l) throw std::out_of_range("该返回数据类型不应为数组类型 Array");
  const ListValue& e = (*l)->at(static_cast<size_t>(index));
  // The element's alternative decides the type tag of the new item, so the result can be indexed
  // or converted further. A double has no tag and ends in the error below.
  if (auto* s = std::get_if<std::string>(&e.v)) {
    out.ItemType = JsonItemType::String;
    out.Value = *s;
  } else if (auto* n = std::get_if<int32_t>(&e.v)) {
    out.ItemType = JsonItemType::Integer;
    out.Value = *n;
  } else if (auto* sub = std::get_if<std::shared_ptr<List>>(&e.v)) {
    out.ItemType = JsonItemType::Array;
    out.Value = *sub;
  } else if (auto* j = std::get_if<std::shared_ptr<Json>>(&e.v)) {
    out.ItemType = JsonItemType::Node;
    out.Value = *j;
  } else {
    throw std::runtime_error("未知的返回类型!");
  }
  return Jszn(out);
}

JsonConvert::Reader::Reader(std::string text) : xml(std::move(text)) {
  // The bound leaves room for the int position to step past the last character without
  // overflowing.
  if (xml.size() > static_cast<size_t>(INT32_MAX) - 1) throw std::length_error("JsonConvert: a text of " + std::to_string(xml.size()) + " bytes is too long");
}

JsonConvert::Reader::Level::Level(Reader& r) : reader(r) {
  // The test comes before the increment because a constructor that throws gets no destructor call;
  // counting first would leave depth_ one too high.
  if (reader.depth_ >= kMaxDepth)
    throw std::length_error("JsonConvert: lists and objects nested deeper than " + std::to_string(kMaxDepth) +
                            " levels at character " + std::to_string(reader.current));
  ++reader.depth_;
}

char JsonConvert::Reader::C() const {
  if (current < 0 || static_cast<size_t>(current) >= xml.size()) throw std::out_of_range("JsonConvert: unexpected end of text");
  return xml[static_cast<size_t>(current)];
}

// Tests the end itself instead of calling C(), so blanks running to the end of the text, as after
// the last brace, do not throw. Only space, carriage return and line feed are passed over.
void JsonConvert::Reader::Skip() {
  while (static_cast<size_t>(current) < xml.size()) {
    char c = xml[static_cast<size_t>(current)];
    if (c != ' ' && c != '\r' && c != '\n') break;
    ++current;
  }
}

// Starts on the opening quote and leaves the position on the closing one, so callers step once
// more with Plus. With the opening quote at 4 and the closing one at 7, start is 5 and two
// characters are read. A quote right after a backslash does not end the text, and both characters
// stay in the result.
std::string JsonConvert::Reader::ReadQuoted() {
  int start = current + 1;
  int i = start;
  for (;; ++i) {
    // The position follows the scan so that C() throws when the closing quote never comes.
    current = i;
    char c = C();
    if (c == '"' && xml[static_cast<size_t>(i - 1)] != '\\') break;
  }
  return Read(start, i - start);
}

// Stops on the comma or end character without passing it, since the callers' loops test that
// character next. Blanks around the digits are dropped; true, 1.5 or a lone sign give none.
std::optional<int32_t> JsonConvert::Reader::ReadNumber(char end) {
  int start = current;
  while (C() != ',' && C() != end) Plus();
  std::string t = Read(start, current - start);
  size_t b = t.find_first_not_of(" \r\n\t");
  size_t e = t.find_last_not_of(" \r\n\t");
  if (b == std::string::npos) return std::nullopt;
  t = t.substr(b, e - b + 1);
  size_t i = 0;
  bool neg = false;
  if (t[0] == '+' || t[0] == '-') {
    neg = t[0] == '-';
    i = 1;
  }
  if (i >= t.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    v = v * 10 + (t[i] - '0');
    // Checking at each digit keeps a long run of digits from overflowing v. 2147483648 itself
    // still passes here because it is valid with a minus sign; the range test below refuses it
    // without one.
    if (v > 2147483648LL) return std::nullopt;
  }
  if (neg) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(v);
}

// Expects the position on the opening brace. After a complete object it stands behind the closing
// brace and any blanks; on something unreadable it stays there, and the items read so far are
// returned.
std::shared_ptr<Json> JsonConvert::Reader::EnumKey() {
  Level level(*this);
  auto j = std::make_shared<Json>();
  if (C() != '{') return j;
  do {
    Plus();
    Skip();
    if (C() != '"') return j;
    std::string key = ReadQuoted();
    Plus();
    char after = C();
    if (after == ' ') return j;
    if (after != ':') {
      Plus();
      Skip();
      if (C() != ':') return j;
    }
    Plus();
    Skip();
    char c = C();
    if (c == '"') {
      std::string value = ReadQuoted();
      Plus();
      j->Add(key, value);
    } else if (c == '[') {
      j->Add(key, EnumList());
    } else if (c == '{') {
      j->Add(key, EnumKey());
    } else {
      std::optional<int32_t> n = ReadNumber('}');
      // A value that is no integer ends the object: {"a":1,"b":true,"c":2} yields only a.
      if (!n) return j;
      j->Add(key, *n);
    }
    Skip();
    // The text ending before the object's closing brace is the end-of-text error.
  } while (C() == ',');
  if (C() == '}') {
    Plus();
    Skip();
  }
  return j;
}

// Expects the position on the opening bracket. The Plus at the top of the loop passes that bracket
// the first time and a comma on later rounds. For [1,"a"] the number stops at the comma, the text
// is read next, and the closing bracket is passed at the end.
std::shared_ptr<List> JsonConvert::Reader::EnumList() {
  Level level(*this);
  auto l = std::make_shared<List>();
  do {
    Plus();
    Skip();
    char c = C();
    if (c == '"') {
      std::string value = ReadQuoted();
      Plus();
      l->push_back(Elem<std::string>(value));
    } else if (c == '[') {
      l->push_back(Elem<std::shared_ptr<List>>(EnumList()));
    } else if (c == '{') {
      l->push_back(Elem<std::shared_ptr<Json>>(EnumKey()));
    } else {
      std::optional<int32_t> n = ReadNumber(']');
      if (!n) return l;
      l->push_back(Elem<int32_t>(*n));
    }
    Skip();
  } while (C() == ',');
  if (C() == ']') Plus();
  return l;
}

// Keys and texts go out between quotes unchanged, so they must already be in escaped form. A
// String item without a value is written as an empty text.
std::string JsonConvert::Writer::EnumKey(const Json& j) {
  std::string out = "{";
  for (size_t i = 0; i < j.items.size(); ++i) {
    const JsonItem& item = j.items[i];
    if (i) out += ",";
    out += "\"" + item.Key + "\":";
    switch (item.ItemType) {
      case JsonItemType::String:
        out += "\"" + ValueText(item.Value) + "\"";
        break;
      default:
        out += ValueText(item.Value);
        break;
    }
  }
  return out + "}";
}

// List and object pointers are dereferenced untested, so elements must hold real ones. Nothing
// bounds the depth here, and a list that contains itself would recurse without end.
std::string JsonConvert::Writer::EnumList(const List& l) {
  std::string out = "[";
  for (size_t i = 0; i < l.size(); ++i) {
    if (i) out += ",";
    const auto& e = l[i].v;
    if (auto* sub = std::get_if<std::shared_ptr<List>>(&e))
      out += EnumList(**sub);
    else if (auto* n = std::get_if<int32_t>(&e))
      out += std::to_string(*n);
    else if (auto* s = std::get_if<std::string>(&e))
      out += "\"" + *s + "\"";
    else if (auto* j = std::get_if<std::shared_ptr<Json>>(&e))
      out += EnumKey(**j);
  }
  return out + "]";
}

}  // namespace JsonObject
