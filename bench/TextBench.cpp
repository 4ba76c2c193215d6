// The word filter's replacement over about a million UTF-16 code units of generated chat text
// (Chinese and Latin) with 10,000 filter words, 100 judge words and 300 white words, beside the
// same scan written plainly over flat-array tries (children of a node contiguous, binary search),
// which must give the identical text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/text/StringFilterLogic.h"

namespace {

struct Corpus {
  std::vector<std::u16string> filter, judge, white;
  std::u16string text;
};

const Corpus& MakeCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    // The fixed seed repeats the same corpus on every run. The distribution used for lengths is
    // left to the standard library, so another library may produce a different text.
    std::mt19937 rng(7);
    std::vector<char16_t> alphabet;
    // 120 Chinese and 26 Latin letters make 146, or 21,316 possible pairs, few enough that random
    // text often begins or completes a filter word.
    for (char16_t ch = 0x4E00; ch < 0x4E00 + 120; ++ch) alphabet.push_back(ch);
    for (char16_t ch = u'a'; ch <= u'z'; ++ch) alphabet.push_back(ch);
    auto word = [&](int minLen, int maxLen) {
      std::u16string w;
      int len = std::uniform_int_distribution<int>(minLen, maxLen)(rng);
      for (int i = 0; i < len; ++i) w.push_back(alphabet[rng() % alphabet.size()]);
      return w;
    };
    for (int i = 0; i < 10000; ++i) c.filter.push_back(word(2, 4));
    for (int i = 0; i < 100; ++i) c.judge.push_back(word(2, 3));
    for (int i = 0; i < 300; ++i) c.white.push_back(word(3, 5));
    // About 10% of the draws add a space, 10% a filter word, 2.5% a white word and the rest random
    // letters. The last piece may overshoot, to at most 1,000,005 units.
    while (c.text.size() < 1000000) {
      int r = rng() % 10;
      if (r == 0) c.text += u' ';
      else if (r == 1) c.text += c.filter[rng() % c.filter.size()];
      else if (r == 2 && rng() % 4 == 0) c.text += c.white[rng() % c.white.size()];
      else c.text += word(1, 6);
    }
    return c;
  }();
  return corpus;
}

// A trie whose nodes keep their children as one sorted run of edges.
class FlatTrie {
 public:
  // Builds a trie of maps first, then flattens it under the same node numbers. The maps iterate in
  // letter order, which gives the sorted runs that Child searches. For "ab" and "ac" the nodes are
  // root 0, a 1, b 2, c 3, and node 1 owns edges 1 and 2.
  explicit FlatTrie(const std::vector<std::u16string>& words) {
    struct Build {
      std::map<char16_t, int> children;
      bool isEnd = false;
    };
    std::vector<Build> tmp(1);
    for (const auto& w : words) {
      int n = 0;
      for (char16_t c : w) {
        auto it = tmp[n].children.find(c);
        if (it == tmp[n].children.end()) {
          // Growing tmp can move its elements, so the node is reached again by index and no
          // reference is held across this call.
          tmp.emplace_back();
          it = tmp[n].children.emplace(c, static_cast<int>(tmp.size()) - 1).first;
        }
        n = it->second;
      }
      // An empty word would mark the root as a word end, so it is ignored.
      if (!w.empty()) tmp[n].isEnd = true;
    }
    // Sized in full first, because a parent writes the parent and value fields of children whose
    // own turn comes later.
    nodes_.resize(tmp.size());
    for (size_t i = 0; i < tmp.size(); ++i) {
      nodes_[i].first = static_cast<uint32_t>(edges_.size());
      nodes_[i].count = static_cast<uint32_t>(tmp[i].children.size());
      nodes_[i].isEnd = tmp[i].isEnd;
      for (auto [c, child] : tmp[i].children) {
        edges_.push_back({c, static_cast<uint32_t>(child)});
        nodes_[child].parent = static_cast<int>(i);
        nodes_[child].value = c;
      }
    }
  }
  static constexpr int kNone = -1;
  int Child(int node, char16_t c) const {
    const Node& n = nodes_[node];
    auto begin = edges_.begin() + n.first, end = begin + n.count;
    // Finds the first edge not below c, which may be a larger letter or the end of the run, hence
    // both tests after it.
    auto it = std::lower_bound(begin, end, c, [](const Edge& e, char16_t v) { return e.c < v; });
    return it != end && it->c == c ? static_cast<int>(it->child) : kNone;
  }
  bool IsEnd(int node) const { return nodes_[node].isEnd; }
  std::u16string Word(int node) const {
    std::u16string w;
    // Climbs from the node to the root, number 0, collecting letters last to first; the reversal
    // restores their order.
    for (int n = node; n > 0; n = nodes_[n].parent) w.push_back(nodes_[n].value);
    std::reverse(w.begin(), w.end());
    return w;
  }

 private:
  struct Node {
    uint32_t first = 0, count = 0;
    int parent = 0;
    char16_t value = 0;
    bool isEnd = false;
  };
  struct Edge {
    char16_t c;
    uint32_t child;
  };
  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
};

// The replacement scan, written plainly: the white walk beside the word walk, the judge trie
// first, a failed walk resuming at its start + 1, the matched span starred.
std::u16string PlainReplace(const std::u16string& text, const FlatTrie& filter, const FlatTrie& judge,
                            const FlatTrie& white) {
  std::u16string result = text;
  const int len = static_cast<int>(text.size());
  const FlatTrie* trie = &judge;
  bool onJudge = true;
  // w and n are the current nodes of the white and word walks, whiteStart and wordStart where each
  // began, or -1 when none is open, and p is the next position to read.
  int w = 0, whiteStart = -1, n = 0, wordStart = -1, p = 0;
  // A white walk still open at the end of the text has to be replayed as ordinary letters, so the
  // loop goes on past the end.
  while (p < len || whiteStart >= 0) {
    if (p < len) {
      int child = white.Child(w, text[p]);
      if (child != FlatTrie::kNone) {
        if (whiteStart < 0 && !white.IsEnd(child)) whiteStart = p;
        ++p;
        // The shortest white word wins and is stepped over without touching the word walk. With
        // filter word "ab" and white word "xyz", "axyzb" therefore becomes "*xyz*".
        if (white.IsEnd(child)) w = 0, whiteStart = -1;
        else w = child;
        continue;
      }
    }
    // A broken white walk hands its first letter to the word walk; the letters after it are read
    // again from q + 1.
    const int q = whiteStart >= 0 ? whiteStart : p;
    w = 0, whiteStart = -1;
    const char16_t c = text[q];
    int child = trie->Child(n, c);
    if (child != FlatTrie::kNone) {
      if (wordStart < 0) wordStart = q;
      if (trie->IsEnd(child)) {
        const std::u16string word = trie->Word(child);
        // Only letters occurring in the word are starred, so a white word inside the span keeps
        // its other letters.
        for (int i = wordStart; i <= q; ++i)
          if (word.find(result[i]) != std::u16string::npos) result[i] = u'*';
        wordStart = -1, trie = &filter, onJudge = false, n = 0;
      } else {
        n = child;
      }
      p = q + 1;
    } else {
      // Evaluated before onJudge is cleared. If the judge trie fails without having matched a
      // letter, the text is read again from 0 with the filter trie.
      const bool first = onJudge && wordStart < 0;
      trie = &filter, onJudge = false;
      if (first) p = 0;
      else if (wordStart >= 0) p = wordStart + 1, wordStart = -1;
      else p = q + 1;
      n = 0;
    }
  }
  return result;
}

// Starts from a reset instance on each call, so words are not inserted on top of an earlier set.
StringFilterLogic& Filter() {
  const Corpus& c = MakeCorpus();
  StringFilterLogic::ResetForTest();
  auto& f = *StringFilterLogic::ins();
  f.stringFilter->insertFilterWords(c.filter, c.judge, {}, c.white);
  return f;
}

// Checked once, on first use: both implementations must agree and at least one letter must have
// been replaced, otherwise the comparison would time different or idle work.
const std::u16string& Expected() {
  static const std::u16string expected = [] {
    const Corpus& c = MakeCorpus();
    std::u16string plain = PlainReplace(c.text, FlatTrie(c.filter), FlatTrie(c.judge), FlatTrie(c.white));
    if (plain != Filter().replaceFilterWords(c.text, false))
      throw std::runtime_error("the plain replacement differs from the filter's");
    if (plain == c.text) throw std::runtime_error("the corpus holds no forbidden word");
    return plain;
  }();
  return expected;
}

void BM_StringFilterReplace(benchmark::State& st) {
  // Has to come before Filter(), since on its first call it resets the filter itself, and a
  // reference taken earlier could be left stale.
  Expected();
  StringFilterLogic& f = Filter();
  const std::u16string& text = MakeCorpus().text;
  for (auto _ : st) {
    std::u16string out = f.replaceFilterWords(text, false);
    benchmark::DoNotOptimize(out.data());
  }
  StringFilterLogic::ResetForTest();
}
BENCHMARK(BM_StringFilterReplace)->Unit(benchmark::kMillisecond);

void BM_StringFilterReplace_Baseline(benchmark::State& st) {
  Expected();
  const Corpus& c = MakeCorpus();
  // Built ahead of the loop, as the filter's words are inserted ahead of its own, so only the scan
  // is timed.
  const FlatTrie filter(c.filter), judge(c.judge), white(c.white);
  for (auto _ : st) {
    std::u16string out = PlainReplace(c.text, filter, judge, white);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_StringFilterReplace_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace
