#include "model/sites/site_category_inference.h"

#include <array>
#include <span>
#include <unordered_map>

#include "base/unicode_text.h"
#include "model/sites/built_in_site_categories.h"

namespace orlune {

namespace {

constexpr std::string_view kJoiner = " \n ";
constexpr int kRequiredMargin = 2;

struct TypeRow {
  std::string_view type;
  Category category;
};

constexpr TypeRow kStructuredDataTypes[] = {
    {"JobPosting", Category::personal},
    {"Product", Category::shopping},
    {"ProductGroup", Category::shopping},
    {"OnlineStore", Category::shopping},
    {"NewsArticle", Category::news},
    {"ReportageNewsArticle", Category::news},
    {"NewsMediaOrganization", Category::news},
    {"VideoGame", Category::gaming},
    {"VideoGameSeries", Category::gaming},
    {"Movie", Category::entertainment},
    {"MovieSeries", Category::entertainment},
    {"TVSeries", Category::entertainment},
    {"TVEpisode", Category::entertainment},
    {"PodcastSeries", Category::audio},
    {"PodcastEpisode", Category::audio},
    {"MusicRecording", Category::music},
    {"MusicAlbum", Category::music},
    {"MusicPlaylist", Category::music},
    {"MusicGroup", Category::music},
    {"RadioStation", Category::audio},
    {"SportsTeam", Category::sports},
    {"SportsEvent", Category::sports},
    {"Museum", Category::culture},
    {"GovernmentOrganization", Category::personal},
    {"GovernmentOffice", Category::personal},
    {"GovernmentBuilding", Category::personal},
    {"CityHall", Category::personal},
    {"BowlingAlley", Category::personal},
    {"EventVenue", Category::personal},
    {"MusicVenue", Category::personal},
    {"PerformingArtsTheater", Category::personal},
    {"GroceryStore", Category::personal},
    {"FoodEstablishment", Category::personal},
    {"Restaurant", Category::personal},
    {"CafeOrCoffeeShop", Category::personal},
    {"InsuranceAgency", Category::finances},
    {"BankOrCreditUnion", Category::finances},
    {"FinancialService", Category::finances},
    {"AccountingService", Category::finances},
    {"MedicalBusiness", Category::health},
    {"MedicalOrganization", Category::health},
    {"MedicalClinic", Category::health},
    {"Physician", Category::health},
    {"Dentist", Category::health},
    {"Hospital", Category::health},
    {"Pharmacy", Category::health},
};

constexpr TypeRow kFallbackStructuredDataTypes[] = {
    {"LocalBusiness", Category::personal},
};

struct PlatformRow {
  std::string_view domain;
  Category category;
};

// Publishing platforms whose subdomains are individual publications.
constexpr PlatformRow kPlatforms[] = {
    {"substack.com", Category::news},
};

// The code point that ends just before offset (U+FFFD for broken bytes).
char32_t previousCodePoint(std::string_view text, std::size_t offset) {
  std::size_t start = offset - 1;
  while (start > 0 && offset - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  std::size_t at = start;
  const char32_t c = decodeUtf8(text, at);
  return at == offset ? c : U'\uFFFD';
}

bool occursAtWordStart(std::string_view text, std::string_view keyword) {
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find(keyword, from);
    if (at == std::string_view::npos) return false;
    if (at == 0) return true;
    const char32_t before = previousCodePoint(text, at);
    if (!isLetter(before) && !isDecimalDigit(before)) return true;
    // Resume one character after the occurrence's first character.
    std::size_t next = at;
    decodeUtf8(text, next);
    from = next;
  }
}

std::optional<Category> singleCategory(const std::vector<std::string>& types,
                                       std::span<const TypeRow> table) {
  std::optional<Category> found;
  for (const auto& type : types) {
    for (const auto& row : table) {
      if (row.type != type) continue;
      if (found && *found != row.category) return std::nullopt;  // ambiguous page
      found = row.category;
    }
  }
  return found;
}

bool anyMatch(const std::vector<std::string>& types, std::span<const TypeRow> table) {
  for (const auto& type : types) {
    for (const auto& row : table) {
      if (row.type == type) return true;
    }
  }
  return false;
}

}  // namespace

const std::vector<CategoryKeywords>& categoryKeywordTable() {
  static const std::vector<CategoryKeywords> table = {
      {Category::development,
       {"data warehouse",
        "data pipeline",
        "etl",
        "sql editor",
        "sql query",
        "data science",
        "machine learning",
        "notebook",
        "developer",
        "developers",
        "programming",
        "code",
        "coding",
        "software",
        "api",
        "sdk",
        "framework",
        "library",
        "package",
        "compiler",
        "runtime",
        "javascript",
        "typescript",
        "python",
        "golang",
        "rust",
        "kotlin",
        "swift",
        "java ",
        "c++",
        "c#",
        "php",
        "ruby",
        "sql",
        "backend",
        "frontend",
        "devops",
        "cloud",
        "kubernetes",
        "docker",
        "serverless",
        "database",
        "git",
        "repository",
        "open source",
        "npm",
        "pypi",
        "engineering",
        "hosting"}},
      {Category::design,
       {"design",        "designer",    "ui/ux",         "user interface", "user experience",
        "prototype",     "prototyping", "wireframe",     "mockup",         "typography",
        "font",          "fonts",       "illustration",  "vector",         "graphic",
        "graphics",      "icons",       "color palette", "photography",    "3d",
        "brand identity"}},
      {Category::work,
       {"analytics",
        "dashboard",
        "dashboards",
        "business intelligence",
        "spreadsheet",
        "spreadsheets",
        "visualization",
        "charts",
        "metrics",
        "reporting",
        "documentation",
        "wiki",
        "knowledge base",
        "note-taking",
        "notes app",
        "markdown",
        "writing",
        "authoring",
        "publishing",
        "cms",
        "blog",
        "newsletter",
        "collaborative document",
        "docs"}},
      {Category::projectManagement,
       {"project management", "task management", "task tracker", "issue tracker", "kanban", "roadmap",
        "sprint", "scrum", "agile", "ticket", "productivity", "workflow", "collaboration tool", "todo",
        "to-do", "calendar", "scheduling", "gantt", "planner"}},
      {Category::communication,
       {"email", "inbox", "messaging", "messenger", "chat", "video call", "video conference", "conferencing",
        "webinar", "voip", "sms", "customer support", "helpdesk", "ticketing", "voicemail"}},
      {Category::system,
       {"password manager", "single sign-on", "sso", "identity provider", "dns", "domain registrar",
        "certificate authority", "hosting", "server management", "sysadmin", "admin console", "monitoring"}},
      {Category::gaming,
       {"video game", "video games", "gaming", "gamer", "gamers", "esports", "game review", "game reviews",
        "playthrough", "walkthrough", "console", "pc gaming", "multiplayer"}},
      {Category::shopping,
       {"shopping", "online store", "marketplace", "checkout", "add to cart", "add to bag", "free shipping",
        "deals", "discount", "retailer"}},
      {Category::finances,
       {"finance",
        "finances",
        "financial",
        "financial services",
        "financial products",
        "financial solutions",
        "fintech",
        "banking",
        "bank account",
        "credit card",
        "invest",
        "brokerage",
        "portfolio",
        "budget",
        "budgeting",
        "insurance",
        "mortgage",
        "retirement",
        "tax return",
        "taxes",
        "accounting",
        "bookkeeping",
        "wealth"}},
      {Category::health,
       {"health", "healthcare", "medical", "doctor", "doctors", "patient", "patients", "pharmacy",
        "prescription", "prescriptions", "clinic", "hospital", "dental", "dentist", "therapy", "wellness",
        "fitness", "workout", "meditation"}},
      {Category::travel,
       {"travel", "flight", "flights", "airline", "airlines", "airfare", "hotel", "hotels", "book a flight",
        "book a hotel", "travel booking", "vacation", "vacation rental", "itinerary", "cruise", "cruises"}},
      {Category::communities,
       {"community", "communities", "forum", "forums", "discussion board", "message board", "subreddit",
        "upvote", "thread", "discussion thread"}},
      {Category::socialMedia,
       {"social network", "social media", "follow", "followers", "feed", "timeline", "post updates",
        "share photos", "tweet", "status update", "profile page", "connect with friends"}},
      {Category::technology,
       {"tech news", "technology news", "gadget", "gadgets", "smartphone", "smartphones",
        "consumer electronics", "laptops", "tech reviews", "product reviews"}},
      {Category::sports,
       {"sports", "football", "soccer", "basketball", "baseball", "hockey", "tennis", "cricket", "golf",
        "live scores", "standings", "playoffs", "athletes"}},
      {Category::music,
       {"music", "songs", "album", "albums", "playlist", "playlists", "lyrics", "concert", "concerts",
        "musician", "musicians"}},
      {Category::entertainment,
       {"entertainment", "celebrity", "celebrities", "hollywood", "box office", "movie reviews",
        "film reviews", "tv reviews", "showtimes", "trailers"}},
      {Category::science,
       {"science", "scientific", "scientist", "scientists", "peer-reviewed", "physics", "chemistry",
        "biology", "astronomy", "neuroscience"}},
      {Category::arts,
       {"contemporary art", "fine art", "art gallery", "artwork", "artworks", "painting", "sculpture",
        "poetry", "theatre", "theater"}},
      {Category::culture, {"museum", "museums", "heritage", "cultural", "archaeology", "anthropology"}},
      {Category::news,
       {"news", "breaking news", "headlines", "journalism", "journalist", "newspaper", "magazine", "reporter",
        "press"}},
      {Category::video,
       {"streaming", "stream", "movies", "tv shows", "watch", "video", "on-demand", "binge-watch", "series",
        "livestream"}},
      {Category::audio, {"podcast", "podcasts", "radio", "audiobook", "audiobooks"}},
      {Category::aiAssistant, {"chatbot", "ai assistant", "language model", "llm"}},
      {Category::reference,
       {"encyclopedia", "dictionary", "thesaurus", "definition", "translation", "translator", "search engine",
        "answers", "reference", "wiki", "research paper", "preprint", "academic", "journal article",
        "scholar"}},
      {Category::personal, {"restaurant", "delivery", "grocery", "real estate"}},
  };
  return table;
}

std::optional<Category> builtInSiteCategory(std::string_view domain) {
  const std::string normalized = normalizedSiteDomain(domain);
  std::string_view key = normalized;
  while (true) {
    if (auto category = builtInSiteCategoryOfKey(key)) return category;
    const std::size_t dot = key.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    key.remove_prefix(dot + 1);
  }
}

std::optional<Category> keywordCategory(const SiteMetaBag& bag) {
  std::string joined;
  for (const std::string* field :
       {&bag.title, &bag.description, &bag.keywords, &bag.ogType, &bag.ogSiteName, &bag.applicationName}) {
    if (field != &bag.title) joined += kJoiner;
    joined += *field;
  }
  if (trimWhitespaceAndNewlines(joined).empty()) return std::nullopt;
  const std::string text = toLowercase(joined);

  std::optional<Category> best;
  int bestScore = 0;
  int runnerUp = 0;
  for (const auto& row : categoryKeywordTable()) {
    int score = 0;
    for (auto keyword : row.keywords) {
      if (occursAtWordStart(text, keyword)) ++score;
    }
    if (score == 0) continue;
    if (score > bestScore) {
      runnerUp = bestScore;
      bestScore = score;
      best = row.category;
    } else if (score > runnerUp) {
      runnerUp = score;
    }
  }
  if (!best) return std::nullopt;
  if (runnerUp == 0) return best;
  if (bestScore - runnerUp < kRequiredMargin) return std::nullopt;
  return best;
}

std::optional<Category> structuredDataCategory(const std::vector<std::string>& types) {
  if (anyMatch(types, kStructuredDataTypes)) return singleCategory(types, kStructuredDataTypes);
  return singleCategory(types, kFallbackStructuredDataTypes);
}

std::optional<Category> platformSubdomainCategory(std::string_view domain) {
  const std::string normalized = normalizedSiteDomain(domain);
  for (const auto& row : kPlatforms) {
    if (normalized.size() > row.domain.size() + 1 && normalized.ends_with(row.domain) &&
        normalized[normalized.size() - row.domain.size() - 1] == '.') {
      return row.category;
    }
  }
  return std::nullopt;
}

}  // namespace orlune
