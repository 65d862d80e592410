// The app's long lists in a window of their own, for timing what a screen
// reader asks of them over the accessibility bus
// (bench/list_accessibility_queries.py): a stream's page whose item log
// holds ROWS items (the first row current, the list holding the keyboard),
// or with --widget-rows, the Personal and work lists' kind of list, a
// widget per row.
//
//   long_list_probe [--widget-rows] ROWS
//
// The window is titled "Orlune long list probe". Ends on SIGTERM.
#include <QApplication>
#include <QListView>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ui/components/views/item_icon_source.h"
#include "ui/components/views/long_list_column.h"
#include "ui/settings/views/designation_controls.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"
#include "ui/work/views/stream_item_log_view.h"
#include "ui/work/views/work_stream_detail_page.h"

using namespace orlune;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool widgetRows = argc > 2 && std::strcmp(argv[1], "--widget-rows") == 0;
  const int rows = argc > 1 ? std::max(1, std::atoi(argv[argc - 1])) : 374;
  QtTheme qt;
  LiveTheme theme(qt);
  Localizer english;
  ItemIconSource icons([](const std::string&) { return QPixmap(); }, {});
  std::vector<StreamMember> members;
  for (int i = 1; i <= rows; ++i) members.push_back({i, "Document " + std::to_string(i), "doc"});

  std::unique_ptr<QWidget> window;
  if (widgetRows) {
    auto scroll = std::make_unique<QScrollArea>();
    scroll->setWidgetResizable(true);
    auto* lists = new LongListColumn;
    lists->setAccessibleName(QStringLiteral("Sites"));
    auto* layout = new QVBoxLayout(lists);
    for (int i = 0; i < rows; ++i) {
      DesignationCandidate candidate;
      candidate.kind = DesignationOverrides::Kind::site;
      candidate.key = "site" + std::to_string(i + 1) + ".example.com";
      candidate.durationMs = 60'000LL * (i + 1);
      candidate.category = "Research";
      layout->addWidget(new DesignationCandidateRow(theme, english, {candidate, {}, {}, {}, true}, lists));
    }
    scroll->setWidget(lists);
    window = std::move(scroll);
  } else {
    auto page = std::make_unique<WorkStreamDetailPage>(
        theme, english, StreamEditing::inert(),
        [&](std::int64_t, std::function<void(const std::vector<StreamMember>&, bool)> done) {
          done(members, false);
        },
        &icons, WorkStreamDetailPage::Actions{});
    WorkStreamDetailPage::Data data;
    StreamSummary stream;
    stream.id = 7;
    stream.anchorKey = "repo:ledger";
    stream.name = "Ledger rewrite";
    data.stream = stream;
    for (int i = 1; i <= rows; ++i) data.facts.itemMs[i] = 60'000LL * (i % 97 + 1);
    data.hasLoaded = true;
    page->setData(data);
    window = std::move(page);
  }
  window->setWindowTitle(QStringLiteral("Orlune long list probe"));
  window->resize(1140, 800);
  window->show();
  if (!widgetRows) {
    QListView* list = static_cast<WorkStreamDetailPage*>(window.get())->itemLog()->list();
    list->setCurrentIndex(list->model()->index(0, 0));
    list->setFocus(Qt::OtherFocusReason);
  }
  return app.exec();
}
