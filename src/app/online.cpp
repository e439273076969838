/*
 * Runs the online lobby: it connects to a server, signs in under a name, lists players and sets,
 * and starts rated sets, watching and replay downloads. OnlineHost keeps all the state. Connect
 * makes a LobbyClient and queues the hello; poll_ drains its inbox into Handle every 20 ms. Handle
 * moves stage_ from Connecting through SigningIn to Lobby and then applies list updates,
 * challenges, matches, set ends and replay data. After changes, Changed has OnlineDialog (the
 * lobby window) reload and ChooseDialog (the character pick) refresh; both also redraw on a 500 ms
 * clock. Fail and Lost close the connection and forget the lobby.
 */
#include "online.h"

#include <QAction>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <type_traits>

#include "assets/catalog.h"
#include "lobby/address.h"
#include "mainwindow.h"
#include "net/lobby_client.h"
#include "net/online_game.h"
#include "net/online_watch.h"
#include "replay/replay.h"
#include "replay/store.h"
#include "shell/frame.h"

namespace quarvel::app {

using namespace lobby;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Text from the server is only ever shown as text, never read as markup.
QLabel* PlainLabel(QWidget* parent) {
    // Word wrap lets long server notes and offers fill several lines instead of stretching the
    // window.
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// A character's portrait as the character select shows it, black as transparent.
QPixmap Portrait(int chara, bool mirrored) {
    // The sheet holds 128x112 portraits stacked downward, so character c takes rows 112c to
    // 112c+111; character 2 takes rows 224 to 335. An out-of-range character or a sheet too small
    // gives a fully transparent picture.
    const Picture& sheet = GetPicture(Pic::imgbustup);
    constexpr int kW = 128, kH = 112;
    QImage image(kW, kH, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (chara < 0 || chara >= kCharacters || sheet.w < kW || sheet.h < kH * (chara + 1)) return QPixmap::fromImage(image);
    for (int y = 0; y < kH; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        const uint32_t* src = sheet.px.data() + size_t(kH * chara + y) * size_t(sheet.w);
        // kBlack pixels become zero, which is fully transparent, and every other pixel gets full
        // alpha over its colour bits.
        for (int x = 0; x < kW; ++x) line[x] = src[x] == kBlack ? 0u : 0xFF000000u | src[x];
    }
    // mirrored(true, false) flips the picture left to right, for the side on the right.
    return QPixmap::fromImage(mirrored ? image.mirrored(true, false) : image);
}

QTableWidget* Table(const QStringList& headings, QWidget* parent) {
    auto* t = new QTableWidget(0, int(headings.size()), parent);
    t->setHorizontalHeaderLabels(headings);
    // Rows are picked whole, one at a time, and cells cannot be edited; every key lookup reads the
    // first cell of a chosen row.
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Rows of a table, each with its key (a name key or a set) in the first cell; the selection
// follows the key across a refill.
template <class Key>
void FillTable(QTableWidget* t, const std::vector<std::pair<Key, QStringList>>& rows) {
    const QList<QTableWidgetItem*> chosen = t->selectedItems();
    // The selection is remembered by the key in column 0's UserRole, not by row number, because a
    // refill can move the row.
    const QVariant keep = chosen.isEmpty() ? QVariant() : t->item(chosen.front()->row(), 0)->data(Qt::UserRole);
    t->setRowCount(int(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < int(rows[r].second.size()); ++c) {
            auto* item = new QTableWidgetItem(rows[r].second[c]);
            if (c == 0) {
                // Name keys are stored as QString and set ids as qulonglong. SelectKey callers
                // build the same types, because QVariant equality depends on them.
                if constexpr (std::is_same_v<Key, std::string>) item->setData(Qt::UserRole, Q(rows[r].first));
                else item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(rows[r].first));
            }
            t->setItem(int(r), c, item);
        }
    // If the kept key is gone from the new rows, nothing stays selected. Callers block the table's
    // signals, so this refill does not fire Refresh once for each change.
    t->clearSelection();
    if (keep.isValid())
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 0)->data(Qt::UserRole) == keep) t->selectRow(r);
}

// An invalid QVariant means nothing is selected; callers turn it into an empty name or the set id
// 0.
QVariant SelectedKey(const QTableWidget* t) {
    const QList<QTableWidgetItem*> chosen = t->selectedItems();
    return chosen.isEmpty() ? QVariant() : t->item(chosen.front()->row(), 0)->data(Qt::UserRole);
}

bool SelectKey(QTableWidget* t, const QVariant& key) {
    // The first row whose key matches is selected. The result tells whether the key was found at
    // all.
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 0)->data(Qt::UserRole) == key) {
            t->selectRow(r);
            return true;
        }
    return false;
}

// "cannot find the server 'x'" -> "Cannot find the server 'x'."
std::string Sentence(std::string text) {
    // Only an ASCII lowercase first letter is raised, and only a final '.' counts as an ending, so
    // "no such set" becomes "No such set.".
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
    if (!text.empty() && text.back() != '.') text += '.';
    return text;
}

std::string Clock(int seconds) {
    char text[16];
    // 125 seconds give "2:05"; the minutes are not capped.
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

}  // namespace

// ---- The lobby window ----

OnlineDialog::OnlineDialog(OnlineHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setWindowTitle("Online - Quarvel2");
    auto* layout = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    server = new QLineEdit(this);
    server->setPlaceholderText("host or host:port");
    server->setToolTip(
        "The online server: a host name or address, and its UDP port after a colon (7424 when left out).\n"
        "Anyone can run a server for friends or a club: quarvel2-server --data FOLDER on a machine\n"
        "whose UDP port 7424 the players can reach (the Debian package quarvel2-server runs it as a\n"
        "service). The players need no open port. See man quarvel2-server.");
    form->addRow("Server:", server);
    auto* name_row = new QHBoxLayout;
    name = new QLineEdit(this);
    // The validator allows at most 16 of these characters while typing. The minimum of 3 is only
    // checked by ValidName when Connect runs.
    name->setMaxLength(int(kMaxNameChars));
    name->setValidator(new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9_-]{0,16}"), name));
    name->setPlaceholderText("3 to 16 letters, digits, - or _");
    name->setToolTip(
        "The name you play under on this server. The first time, the server gives the name a secret\n"
        "that this game keeps in your settings; from then on only this game can use the name.");
    name_row->addWidget(name);
    connect_button = new QPushButton("Connect", this);
    name_row->addWidget(connect_button);
    form->addRow("Name:", name_row);
    layout->addLayout(form);

    status = PlainLabel(this);
    layout->addWidget(status);

    // The offer strip is shown only while an offer is waiting; Refresh decides that each time.
    offer = new QFrame(this);
    offer->setFrameShape(QFrame::StyledPanel);
    auto* offer_row = new QHBoxLayout(offer);
    offer_text = PlainLabel(offer);
    offer_row->addWidget(offer_text, 1);
    accept = new QPushButton("Accept", offer);
    decline = new QPushButton("Decline", offer);
    offer_row->addWidget(accept);
    offer_row->addWidget(decline);
    layout->addWidget(offer);

    tabs = new QTabWidget(this);
    players = Table({"Player", "Rating", "Status"}, tabs);
    sets = Table({"Left", "Right", "Characters"}, tabs);
    auto* mine = new QWidget(tabs);
    auto* mine_layout = new QVBoxLayout(mine);
    my_sets = Table({"Date", "Opponent", "Characters", "Result", "Your rating", "Replay"}, mine);
    mine_layout->addWidget(my_sets);
    auto* mine_buttons = new QHBoxLayout;
    refresh_my_sets = new QPushButton("Refresh", mine);
    download = new QPushButton("Download Replay", mine);
    download->setToolTip("Into the local replays (Game > Replays...), to watch there.");
    mine_buttons->addWidget(refresh_my_sets);
    mine_buttons->addStretch();
    mine_buttons->addWidget(download);
    mine_layout->addLayout(mine_buttons);
    tabs->addTab(players, "Players");
    tabs->addTab(sets, "Sets being played");
    tabs->addTab(mine, "My sets");
    layout->addWidget(tabs, 1);

    activity = PlainLabel(this);
    layout->addWidget(activity);
    note = PlainLabel(this);
    layout->addWidget(note);

    auto* buttons = new QHBoxLayout;
    quick_match = new QPushButton("Quick Match", this);
    quick_match->setToolTip("Be paired with a player of a rating near yours.");
    challenge = new QPushButton("Challenge", this);
    challenge->setToolTip("Challenge the player selected in the list.");
    watch = new QPushButton("Watch", this);
    watch->setToolTip("Watch the set selected in the list.");
    leave = new QPushButton("Leave", this);
    for (QPushButton* b : {quick_match, challenge, watch}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(leave);
    layout->addLayout(buttons);

    connect(connect_button, &QPushButton::clicked, this, [this] { ConnectClicked(); });
    connect(name, &QLineEdit::returnPressed, this, [this] { ConnectClicked(); });
    // Enter in either the name field or the server field connects, as the button does.
    connect(server, &QLineEdit::returnPressed, this, [this] { ConnectClicked(); });
    // Both buttons answer the oldest offer, the one the strip shows.
    connect(accept, &QPushButton::clicked, this, [this] { host_.AnswerOffer(true); });
    connect(decline, &QPushButton::clicked, this, [this] { host_.AnswerOffer(false); });
    connect(quick_match, &QPushButton::clicked, this, [this] { QuickMatchClicked(); });
    connect(challenge, &QPushButton::clicked, this, [this] { ChallengeClicked(); });
    connect(watch, &QPushButton::clicked, this, [this] { WatchClicked(); });
    // Leave goes through reject, so it signs off the server as Escape does.
    connect(leave, &QPushButton::clicked, this, [this] { reject(); });
    connect(refresh_my_sets, &QPushButton::clicked, this, [this] { host_.ListMySets(); });
    connect(download, &QPushButton::clicked, this, [this] { DownloadClicked(); });
    connect(players, &QTableWidget::cellDoubleClicked, this, [this] { ChallengeClicked(); });
    connect(sets, &QTableWidget::cellDoubleClicked, this, [this] { WatchClicked(); });
    for (QTableWidget* t : {players, sets, my_sets})
        connect(t, &QTableWidget::itemSelectionChanged, this, [this] { Refresh(); });
    connect(&clock_, &QTimer::timeout, this, [this] { Refresh(); });
    // The half-second clock keeps the queue timer, the pick countdown and the download progress
    // moving without any messages.
    clock_.start(500);
    resize(560, 520);
    Reload();
}

void OnlineDialog::ConnectClicked() {
    if (host_.busy()) return;
    std::string error;
    // The error is not read here: Connect has already put any mistake into the note, and Refresh
    // shows it.
    host_.Connect(server->text().toStdString(), name->text().toStdString(), error);  // a mistake shows as the note
    Refresh();
}

void OnlineDialog::QuickMatchClicked() {
    // One button both joins and leaves the quick-match queue; its text says which it will do.
    if (host_.looking()) host_.CancelQuickMatch();
    else host_.QuickMatch();
    Refresh();
}

void OnlineDialog::ChallengeClicked() {
    // With a challenge out the button cancels it. Otherwise it challenges the selected player, and
    // an empty selection does nothing.
    if (host_.challenge_out()) host_.CancelChallenge();
    else if (const std::string who = SelectedPlayer(); !who.empty()) host_.Challenge(who);
    Refresh();
}

void OnlineDialog::WatchClicked() {
    if (host_.watching()) host_.StopWatching();
    else if (const uint64_t set = SelectedSet()) host_.Watch(set);
    Refresh();
}

void OnlineDialog::DownloadClicked() {
    if (const uint64_t set = SelectedMySet()) host_.Download(set);
    Refresh();
}

void OnlineDialog::reject() {
    // The connection is given up before the window closes, so closing the lobby always signs off.
    host_.Leave();
    QDialog::reject();
}

std::string OnlineDialog::SelectedPlayer() const {
    const QVariant key = SelectedKey(players);
    if (!key.isValid()) return {};
    // The row key is looked up again in the current list. A player who left since gives an empty
    // name, so no challenge goes out.
    const auto it = host_.lists().players.find(key.toString().toStdString());
    return it == host_.lists().players.end() ? std::string() : it->second.name;
}

uint64_t OnlineDialog::SelectedSet() const {
    const QVariant key = SelectedKey(sets);
    // 0 stands for no selection; Watch and Download refuse a set id of 0.
    return key.isValid() ? key.toULongLong() : 0;
}

uint64_t OnlineDialog::SelectedMySet() const {
    const QVariant key = SelectedKey(my_sets);
    return key.isValid() ? key.toULongLong() : 0;
}

bool OnlineDialog::SelectPlayer(const std::string& who) {
    // The player table's keys are name keys, so the name is turned into one before the search.
    return SelectKey(players, Q(NameKey(who)));
}

bool OnlineDialog::SelectSet(uint64_t set) {
    return SelectKey(sets, QVariant::fromValue<qulonglong>(set));
}

bool OnlineDialog::SelectMySet(uint64_t set) {
    return SelectKey(my_sets, QVariant::fromValue<qulonglong>(set));
}

void OnlineDialog::FillPlayers() {
    std::vector<std::pair<std::string, QStringList>> rows;
    for (const auto& [key, p] : host_.lists().players)
        rows.push_back({key, {Q(p.name), Q(RatingText(p.rating, p.provisional)), Q(StatusText(p.status))}});
    // The strongest first, as on a ladder.
    std::stable_sort(rows.begin(), rows.end(), [this](const auto& a, const auto& b) {
        return host_.lists().players.at(a.first).rating > host_.lists().players.at(b.first).rating;
    });
    // The blocker holds itemSelectionChanged back until the fill is done, and FillTable then
    // restores the selection.
    QSignalBlocker quiet(players);
    FillTable(players, rows);
}

void OnlineDialog::FillSets() {
    std::vector<std::pair<uint64_t, QStringList>> rows;
    for (const auto& [id, s] : host_.lists().sets) {
        // A set whose characters are not picked yet shows "choosing".
        const std::string charas =
            s.started ? CharaText(s.chara[0]) + " vs " + CharaText(s.chara[1]) : std::string("choosing");
        rows.push_back({id, {Q(s.names[0]), Q(s.names[1]), Q(charas)}});
    }
    QSignalBlocker quiet(sets);
    FillTable(sets, rows);
}

void OnlineDialog::FillMySets() {
    std::vector<std::pair<uint64_t, QStringList>> rows;
    for (const SetSummary& s : host_.my_sets()) {
        // Side 0 is the left player, so a player on side 1 has won when the right side won.
        const bool won = (s.result == SetResult::LeftWon && s.side == 0) || (s.result == SetResult::RightWon && s.side == 1);
        // A set called off reads "called off" and a draw reads "draw" before won or lost is
        // considered.
        const char* result = s.result == SetResult::Abandoned ? "called off"
                             : s.result == SetResult::Draw    ? "draw"
                             : won                            ? "won"
                                                              : "lost";
        // A rating that went from 1500 to RatingText of the new rating reads "1500 -> " followed
        // by that text.
        const std::string rating = std::to_string(s.mine.before) + " -> " + RatingText(s.mine.after, s.mine.provisional);
        rows.push_back({s.set,
                        {Q(replay::DateText(int64_t(s.date))), Q(s.opponent),
                         Q(CharaText(s.chara[0]) + " vs " + CharaText(s.chara[1])), result, Q(rating),
                         s.replay ? "yes" : ""}});
    }
    QSignalBlocker quiet(my_sets);
    FillTable(my_sets, rows);
}

// Reload rebuilds all three tables and is run on every Changed. The clock and selection changes
// only call Refresh, which leaves the tables alone.
void OnlineDialog::Reload() {
    FillPlayers();
    FillSets();
    FillMySets();
    Refresh();
}

void OnlineDialog::Refresh() {
    // The address fields can be edited only while nothing is connecting or connected. "free" means
    // signed in and not in a set.
    const bool off = !host_.busy();
    const bool in = host_.signed_in();
    const bool free = in && !host_.match();
    server->setEnabled(off);
    name->setEnabled(off);
    connect_button->setEnabled(off);
    switch (host_.stage()) {
        case OnlineHost::Stage::Off: status->setText("Not connected."); break;
        case OnlineHost::Stage::Connecting: status->setText(Q("Connecting to " + host_.server() + "...")); break;
        case OnlineHost::Stage::SigningIn: status->setText(Q("Signing in as " + host_.name() + "...")); break;
        case OnlineHost::Stage::Lobby:
            status->setText(Q("Signed in to " + host_.server() + " as " + host_.name() + ", rating " +
                              RatingText(host_.rating().rating, host_.rating().provisional) + " (" +
                              std::to_string(host_.sets_played()) + " sets)."));
            break;
    }

    // Offers are shown one at a time, oldest first, so with three waiting the strip adds "(2 more
    // waiting)".
    const bool any_offer = in && !host_.offers().empty();
    offer->setVisible(any_offer);
    if (any_offer) {
        const ChallengeOffer& o = host_.offers().front();
        std::string text = o.name + " (" + RatingText(o.rating, o.provisional) + ") challenges you.";
        if (host_.offers().size() > 1) text += " (" + std::to_string(host_.offers().size() - 1) + " more waiting)";
        offer_text->setText(Q(text));
    }
    // Accepting needs a player not already in a set; declining is always possible.
    accept->setEnabled(any_offer && free);
    decline->setEnabled(any_offer);

    quick_match->setText(host_.looking() ? "Cancel" : "Quick Match");
    // Quick match is blocked while a challenge is out or a set is being watched.
    quick_match->setEnabled(free && !host_.challenge_out() && !host_.watching());
    const std::string chosen = SelectedPlayer();
    const PlayerEntry* target = chosen.empty() ? nullptr : host_.lists().Player(chosen);
    challenge->setText(host_.challenge_out() ? "Cancel Challenge" : "Challenge");
    // Challenge stays off while the server has not yet answered a challenge. It can cancel one
    // that is out; otherwise it needs a selected player who is not the player themselves (compared
    // by name key) and is not playing.
    challenge->setEnabled(free && !host_.looking() && !host_.challenge_asked() &&
                          (host_.challenge_out() || (target && NameKey(target->name) != NameKey(host_.name()) &&
                                                     target->status != Status::Playing)));
    watch->setText(host_.watching() ? "Stop Watching" : "Watch");
    // Watch is not available in the queue; it needs a selected set, or a watch already running so
    // that it can stop it.
    watch->setEnabled(free && !host_.looking() && (host_.watching() || SelectedSet() != 0));
    refresh_my_sets->setEnabled(in);
    const uint64_t mine = SelectedMySet();
    const auto summary = std::find_if(host_.my_sets().begin(), host_.my_sets().end(),
                                      [mine](const SetSummary& s) { return s.set == mine; });
    // Download needs a selected own set that has a replay and no download already running.
    download->setEnabled(in && !host_.download().active() && summary != host_.my_sets().end() && summary->replay);

    // Only one activity is shown, in this order: queue, challenge, watch, set, download.
    std::string doing;
    if (host_.looking()) doing = "Looking for an opponent... " + Clock(host_.waited_seconds());
    else if (host_.challenge_out()) doing = "Challenging " + host_.challenge_out()->name + "...";
    else if (host_.watching()) doing = "Watching " + host_.SideNames()[0] + " vs " + host_.SideNames()[1] + ".";
    else if (host_.match()) doing = "In a set with " + host_.match()->opponent + ".";
    else if (host_.download().active())
        doing = "Downloading a replay: " + std::to_string(host_.download().received() / 1024) + " of " +
                std::to_string(host_.download().total() / 1024) + " KiB.";
    activity->setText(Q(doing));
    activity->setVisible(!doing.empty());
    note->setText(Q(host_.note()));
    note->setVisible(!host_.note().empty());
}

// ---- Choosing the character ----

ChooseDialog::ChooseDialog(OnlineHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setWindowTitle("Choose your character - Quarvel2");
    auto* layout = new QVBoxLayout(this);
    heading = PlainLabel(this);
    heading->setAlignment(Qt::AlignCenter);
    QFont big = heading->font();
    // The heading, which names both players, is 1.3 times the font size and bold.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    heading->setFont(big);
    layout->addWidget(heading);
    auto* grid = new QGridLayout;
    for (int c = 0; c < kCharacters; ++c) {
        auto* b = new QToolButton(this);
        b->setIcon(QIcon(Portrait(c, false)));
        b->setIconSize(QSize(128, 112));
        b->setText(Q(CharaText(c)));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCheckable(true);
        b->setAutoRaise(true);
        // Four portraits to a row: character 5 sits in row 1, column 1.
        grid->addWidget(b, c / 4, c % 4);
        connect(b, &QToolButton::clicked, this, [this, c] {
            // Host::Choose takes only the first pick of a set, so a second click leaves the choice
            // as it was.
            host_.Choose(c);
            Refresh();
        });
        portraits[size_t(c)] = b;
    }
    layout->addLayout(grid);
    picks = new QLabel(this);
    picks->setAlignment(Qt::AlignCenter);
    layout->addWidget(picks);
    status = PlainLabel(this);
    status->setAlignment(Qt::AlignCenter);
    layout->addWidget(status);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    leave = new QPushButton("Leave the Set", this);
    leave->setToolTip("Call the set off (no rating changes) and go back to the lobby.");
    buttons->addWidget(leave);
    layout->addLayout(buttons);
    // Leave goes through reject, so Escape also calls the set off.
    connect(leave, &QPushButton::clicked, this, [this] { reject(); });
    connect(&clock_, &QTimer::timeout, this, [this] { Refresh(); });
    clock_.start(500);
    Refresh();
}

void ChooseDialog::Refresh() {
    const auto& match = host_.match();
    // Without a match there is nothing to show; OnSetEnd and ForgetLobby remove this dialog.
    if (!match) return;
    const auto names = host_.SideNames();
    const std::string mine = RatingText(host_.rating().rating, host_.rating().provisional);
    const std::string theirs = RatingText(match->rating, match->provisional);
    // Ratings follow the sides: on side 0 the player's own rating is on the left, on side 1 it is
    // on the right.
    const std::array<std::string, 2> ratings = match->side == 0 ? std::array{mine, theirs} : std::array{theirs, mine};
    heading->setText(Q(names[0] + " (" + ratings[0] + ")  vs  " + names[1] + " (" + ratings[1] + ")"));
    const int chosen = host_.my_choice();
    for (int c = 0; c < kCharacters; ++c) {
        QToolButton* b = portraits[size_t(c)];
        b->setChecked(c == chosen);
        b->setEnabled(chosen < 0 || c == chosen);  // the pick stays in colour
        // The single buttons are hidden once the set has started; the two-portrait picture below
        // replaces them.
        b->setVisible(!host_.start());
    }
    if (const auto& start = host_.start()) {
        // Both picks, each side facing the middle as on the character select.
        QPixmap both(2 * 128 + 48, 112);
        both.fill(Qt::transparent);
        QPainter p(&both);
        p.drawPixmap(0, 0, Portrait(start->chara[0], false));
        p.drawPixmap(128 + 48, 0, Portrait(start->chara[1], true));
        p.drawText(QRect(128, 0, 48, 112), Qt::AlignCenter, "vs");
        p.end();
        picks->setPixmap(both);
        picks->show();
        status->setText(Q(names[0] + " plays " + CharaText(start->chara[0]) + ", " + names[1] + " plays " +
                          CharaText(start->chara[1]) + ". The set has begun on the server."));
        return;
    }
    picks->hide();
    const std::string left = std::to_string(host_.seconds_to_choose()) + " s";
    // The opponent's pick is not shown before both have chosen; only start_ carries both
    // characters.
    if (chosen < 0)
        status->setText(Q("Pick your character (" + left + " left). " + match->opponent +
                          " picks theirs; you see it once both have picked."));
    else
        status->setText(Q("You picked " + CharaText(chosen) + ". Waiting for " + match->opponent + " to pick (" +
                          left + " left)..."));
}

void ChooseDialog::reject() {
    // The dialog closes right away, but the set ends only when the server's SetEnd arrives and
    // brings the lobby back.
    host_.LeaveSet();
    QDialog::reject();
}

// ---- The connection ----

OnlineHost::OnlineHost(MainWindow& window, World& game, AudioHost& audio, const std::string& exe_dir)
    : window_(window), game_(game), audio_(audio), exe_dir_(exe_dir) {
    // The hello is built once and sent on every Connect; its version and protocol are quoted when
    // a server refuses it.
    hello = net::LobbyClient::MakeHello();
    poll_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll_, &QTimer::timeout, &window_, [this] { Poll(); });
    retry_.setSingleShot(true);
    retry_.setTimerType(Qt::PreciseTimer);
    // A stalled set turn tries again on this single-shot timer.
    QObject::connect(&retry_, &QTimer::timeout, &window_, [this] { StepTurn(); });
}

OnlineHost::~OnlineHost() {
    poll_.stop();
    // Each dialog is deleted only if its QPointer still holds it, that is, if Qt has not deleted
    // it already; the connection is then dropped with no wait.
    if (choose_) delete choose_;
    if (dialog_) delete dialog_;
    CloseConnection(0);
}

void OnlineHost::AddMenu(QMenu* game_menu, std::map<QString, QAction*>& actions) {
    QAction* open = game_menu->addAction("Online...");
    QObject::connect(open, &QAction::triggered, &window_, [this] { OpenLobby(); });
    actions[open->text()] = open;
    QAction* leave = game_menu->addAction("Leave Online Set");
    QObject::connect(leave, &QAction::triggered, &window_, [this] { LeaveShown(); });
    leave->setEnabled(false);
    // The leave item starts disabled.
    actions[leave->text()] = leave;
}

OnlineDialog* OnlineHost::OpenLobby() {
    if (dialog_) return dialog_;
    auto* d = new OnlineDialog(*this, &window_);
    d->setAttribute(Qt::WA_DeleteOnClose);
    const std::string remembered = settings_.server();
    // With no server remembered, the field suggests the local machine on the default port.
    d->server->setText(Q(remembered.empty() ? ServerAddressText("127.0.0.1", kDefaultPort) : remembered));
    d->name->setText(Q(settings_.name()));
    dialog_ = d;
    d->open();
    // Reload after open fills the tables and buttons from any connection already running.
    d->Reload();
    return d;
}

OnlineDialog* OnlineHost::OpenFromCommandLine(const std::string& server, const std::string& name) {
    OnlineDialog* d = OpenLobby();
    // While connected, the command line changes nothing in the open lobby.
    if (!d || busy()) return d;
    d->server->setText(Q(server));
    std::string who = name;
    // With no name given, the remembered name is used only if the server is the remembered one.
    if (who.empty() && settings_.server() == server) who = settings_.name();
    d->name->setText(Q(who));
    // With no name at all the lobby waits for the player to type one.
    if (!who.empty()) d->ConnectClicked();
    return d;
}

bool OnlineHost::Connect(const std::string& server, const std::string& name, std::string& error) {
    if (busy()) {
        error = "already connected";
        return false;
    }
    // A typing mistake is the lobby's note, not a message box.
    const auto mistake = [&] {
        note_ = error;
        std::cerr << "quarvel2: online: " << error << "\n";
        Changed();
        return false;
    };
    uint16_t port = 0;
    std::string host;
    if (!ParseServerAddress(server, host, port, error)) return mistake();
    if (!ValidName(name)) {
        error = "A name is 3 to 16 of the letters A-Z and a-z, the digits 0-9, - and _.";
        return mistake();
    }
    // Anything left from a former connection is cleared before the new one starts.
    ForgetLobby();
    note_.clear();
    goodbye_.clear();
    host_ = host;
    server_ = ServerAddressText(host, port);
    name_ = name;
    client_ = std::make_unique<net::LobbyClient>();
    if (!client_->Connect(host, port, error)) {
        client_.reset();
        // The client's error is made into a sentence only here; parse and name errors are sent as
        // they are.
        error = Sentence(error);
        return mistake();
    }
    client_->Send(hello);  // goes out once the connection is up
    // stage_clock_ restarts at each stage, so the Connecting and SigningIn timeouts below each
    // count from their own start.
    stage_ = Stage::Connecting;
    stage_clock_.start();
    poll_.start(20);
    window_.SyncWidgets();
    Changed();
    return true;
}

void OnlineHost::Send(const Message& m) {
    // Messages are sent only when signed in; before that they are dropped without a word.
    if (client_ && stage_ == Stage::Lobby) client_->Send(m);
}

void OnlineHost::Poll() {
    if (!client_) return;
    // The set is pumped before the inbox is drained.
    PumpSet();
    bool changed = false;
    // client_ is checked on every round because Handle can Fail, and Fail resets it.
    while (client_ && !client_->inbox().empty()) {
        const Message m = std::move(client_->inbox().front());
        client_->inbox().pop_front();
        Handle(m);
        changed = true;
    }
    if (!client_) return;  // a message ended the connection
    if (client_->state() == net::LobbyClient::State::Closed) {
        // A connection lost while in the lobby goes through Lost, which closes the lobby and sends
        // the game to the title. Earlier stages go through Fail. A goodbye the server sent is
        // preferred as the reason.
        if (stage_ == Stage::Lobby)
            Lost(goodbye_.empty() ? "The connection to the server " + server_ + " was lost." : goodbye_);
        else
            Fail(goodbye_.empty() ? "The server " + server_ + " closed the connection." : goodbye_);
        return;
    }
    if (stage_ == Stage::Connecting && stage_clock_.elapsed() > kConnectMs) {
        Fail("The server " + server_ + " does not answer. Check its address, or try again later.");
        return;
    }
    if (stage_ == Stage::SigningIn && stage_clock_.elapsed() > kSignInMs) {
        Fail("The server " + server_ + " did not let this game in.");
        return;
    }
    UpdateSet();
    // Many messages in one poll lead to a single redraw.
    if (changed) Changed();
}

void OnlineHost::Handle(const Message& m) {
    // Kinds that only a client sends are ignored whatever the stage.
    if (FromClient(KindOf(m))) return;  // the server never sends these
    if (stage_ == Stage::Connecting) {
        if (const auto* r = std::get_if<Refuse>(&m)) {
            // A full server and a version mismatch are the two refusals told apart.
            if (r->reason == RefuseReason::Full) return Fail("The server " + server_ + " is full; try again later.");
            return Fail("The server runs Quarvel2 " + r->game_version + " (protocol " + std::to_string(r->protocol) +
                        ") and this game is Quarvel2 " + hello.game_version + " (protocol " +
                        std::to_string(hello.protocol) + "): both must be the same version.");
        }
        if (std::holds_alternative<Welcome>(m)) {
            // A secret stored for this server and name signs in; without one the name is
            // registered, and registering_ notes which of the two was done.
            const std::optional<Secret> secret = settings_.SecretOf(server_, name_);
            registering_ = !secret;
            if (secret) client_->Send(SignIn{name_, *secret});
            else client_->Send(Register{name_});
            stage_ = Stage::SigningIn;
            stage_clock_.start();
        }
        // A goodbye is only stored; it becomes the message when Poll sees the connection closed.
        if (const auto* g = std::get_if<Goodbye>(&m)) goodbye_ = GoodbyeText(g->reason, name_);
        return;
    }
    if (stage_ == Stage::SigningIn) {
        if (const auto* id = std::get_if<Identity>(&m)) return OnIdentity(*id);
        if (const auto* e = std::get_if<Error>(&m)) {
            if (e->code == ErrorCode::NameTaken)
                return Fail("The name " + name_ + " is taken on " + server_ +
                            " (names that look alike count as one): choose another.");
            return Fail(ErrorText(e->code));
        }
        if (const auto* g = std::get_if<Goodbye>(&m)) goodbye_ = GoodbyeText(g->reason, name_);
        return;
    }
    if (stage_ != Stage::Lobby) return;
    // List updates are used up here; the player's own entry then gives the current rating.
    if (lists_.Apply(m)) {
        // A player's own entry says what the server thinks they are doing.
        if (const PlayerEntry* me = lists_.Player(name_)) {
            rating_.rating = me->rating;
            rating_.provisional = me->provisional;
        }
        return;
    }
    if (const auto* o = std::get_if<ChallengeOffer>(&m)) {
        // An offer with an id already listed is dropped, and so is any offer beyond kMaxOffers.
        if (offers_.size() < kMaxOffers && std::none_of(offers_.begin(), offers_.end(), [&](const auto& x) { return x.id == o->id; }))
            offers_.push_back(*o);
    } else if (const auto* s = std::get_if<ChallengeSent>(&m)) {
        sent_ = *s;
        // ChallengeSent is the server's answer, so the wait that blocks a second challenge ends
        // here.
        challenge_asked_ = false;
    } else if (const auto* c = std::get_if<ChallengeClosed>(&m)) {
        OnChallengeClosed(*c);
    } else if (const auto* f = std::get_if<MatchFound>(&m)) {
        OnMatchFound(*f);
    } else if (const auto* st = std::get_if<SetStart>(&m)) {
        // A SetStart for any set other than the player's own is ignored.
        if (match_ && st->set == match_->set) start_ = *st;
    } else if (const auto* e = std::get_if<SetEnd>(&m)) {
        OnSetEnd(*e);
    } else if (const auto* l = std::get_if<SetList>(&m)) {
        my_sets_ = l->sets;
    } else if (const auto* d = std::get_if<ReplayData>(&m)) {
        OnReplayData(*d);
    } else if (const auto* w = std::get_if<Watching>(&m)) {
        // A watch is taken only for a set in the list; its names are copied so they stay after the
        // set leaves the list.
        if (const auto it = lists_.sets.find(w->set); it != lists_.sets.end()) {
            watching_ = w->set;
            watched_names_ = it->second.names;
        }
    } else if (const auto* err = std::get_if<Error>(&m)) {
        OnError(err->code);
    } else if (const auto* g = std::get_if<Goodbye>(&m)) {
        goodbye_ = GoodbyeText(g->reason, name_);
    }
}

void OnlineHost::OnIdentity(const Identity& m) {
    name_ = m.name;  // the spelling the name was registered with
    rating_ = m.rating;
    sets_played_ = m.sets;
    bool kept = true;
    if (m.is_new) {
        Secret secret = m.secret;
        kept = settings_.Remember(server_, name_, &secret);
        // The local copy of the secret is overwritten with zeros once it has been handed to the
        // settings.
        secret.fill(0);
    } else {
        // A name already known is remembered for this server without a new secret.
        settings_.Remember(server_, name_, nullptr);
    }
    stage_ = Stage::Lobby;
    note_ = m.is_new ? "Welcome, " + name_ + ": the name is yours on this server." : "";
    std::cerr << "quarvel2: online: signed in to " << server_ << " as " << name_ << "\n";
    // A new name whose secret could not be written is still in use, but a warning box says it is
    // lost after this session.
    if (!kept)
        ShowBox("Online",
                "The name " + name_ + " is yours, but this game could not write " + settings_.FileName().toStdString() +
                    ": without that file the name cannot be used again after this session.",
                true, dialog_);
    window_.SyncWidgets();
}

void OnlineHost::OnChallengeClosed(const ChallengeClosed& m) {
    // A close of the player's own challenge always leaves a note. A declined incoming offer is
    // removed without one.
    if (sent_ && sent_->id == m.id) {
        note_ = ChallengeEndText(m.why, sent_->name, true);
        sent_.reset();
        return;
    }
    const auto it = std::find_if(offers_.begin(), offers_.end(), [&](const auto& o) { return o.id == m.id; });
    if (it == offers_.end()) return;
    if (m.why != ChallengeEnd::Declined) note_ = ChallengeEndText(m.why, it->name, false);
    offers_.erase(it);
}

void OnlineHost::OnMatchFound(const MatchFound& m) {
    match_ = m;
    challenge_asked_ = false;
    my_choice_ = -1;
    start_.reset();
    looking_ = false;
    sent_.reset();
    // Every other lobby activity ends here: queue, challenges, offers and any watch.
    offers_.clear();  // the server closes them all: a player in a set cannot be challenged
    watching_ = 0;
    choose_clock_.start();
    note_.clear();
    if (set_watch_) FinishWatch();
    EndShown(false);
    // The set's game speaks through the same LobbyClient and draws into this host's screen.
    set_game_ = std::make_unique<net::OnlineGame>(*client_);
    set_game_->view = &screen_;
    set_game_->exe_dir = exe_dir_;
    set_game_->tick_ms = tick_ms;
    set_game_->Join(m);
    // An old pick dialog is removed with deleteLater, not delete, because a slot of that dialog
    // may be on the call stack.
    if (choose_) {
        choose_->hide();
        choose_->deleteLater();
    }
    // The pick dialog sits over the lobby when the lobby is open, else over the window.
    auto* d = new ChooseDialog(*this, dialog_ ? static_cast<QWidget*>(dialog_.data()) : &window_);
    d->setAttribute(Qt::WA_DeleteOnClose);
    choose_ = d;
    d->open();
}

void OnlineHost::OnSetEnd(const SetEnd& m) {
    if (match_ && m.set == match_->set) {
        // FinishSet runs first and the names are read next, while match_ is still set, because
        // SideNames needs match_.
        FinishSet();  // the lobby comes back, with the result over it
        const auto names = SideNames();
        last_end_ = m;
        last_result_ = ResultText(m, names[0], names[1]) + " " + RatingChangeText(m, names[0], names[1]);
        const RatingChange& mine = m.change[match_->side];
        rating_.rating = mine.after;
        rating_.provisional = mine.provisional;
        // A set called off does not add to the count of sets played.
        if (m.result != SetResult::Abandoned) ++sets_played_;
        match_.reset();
        start_.reset();
        my_choice_ = -1;
        if (choose_) {
            choose_->hide();
            choose_->deleteLater();
        }
        note_ = last_result_;
        ShowBox("Online", last_result_, false, dialog_);
        return;
    }
    if (watching_ && m.set == watching_) {
        last_end_ = m;
        last_result_ = ResultText(m, watched_names_[0], watched_names_[1]) + " " +
                       RatingChangeText(m, watched_names_[0], watched_names_[1]);
        note_ = last_result_;
        // The local watch is kept so the set plays on to its last tick; only the lobby's watched
        // id is cleared.
        watching_ = 0;  // the set is shown on to its last tick
    }
}

void OnlineHost::OnReplayData(const ReplayData& m) {
    switch (download_.Add(m)) {
        case ReplayDownload::Step::Ignored:
        // Pieces that do not belong or are not the last ones change nothing.
        case ReplayDownload::Step::More: return;
        case ReplayDownload::Step::Bad:
            download_.Stop();
            note_ = "The replay did not come down whole; try again.";
            return;
        case ReplayDownload::Step::Done: break;
    }
    replay::Replay r;
    std::string error;
    const std::vector<uint8_t>& bytes = download_.bytes();
    if (!replay::Decode(bytes.data(), bytes.size(), r, error)) {
        note_ = "The server sent a replay this game cannot read: " + error;
    } else {
        // A set replays_dir wins over the default folder. With neither there is nothing to store
        // into, and the note says so.
        const std::string dir = replays_dir.empty() ? replay::ReplaysDir() : replays_dir;
        const std::string path = dir.empty() ? std::string() : replay::Store(dir, r, error);
        if (path.empty()) {
            note_ = "The replay could not be kept: " + (dir.empty() ? std::string("there is no replay folder") : error);
        } else {
            downloaded_ = path;
            note_ = "The replay is in Game > Replays...";
        }
    }
    // The download is stopped after every finished transfer, whether it was kept or not.
    download_.Stop();
}

void OnlineHost::OnError(ErrorCode code) {
    // Which request an error answers: the one that can be waiting for an answer.
    if (download_.active() && (code == ErrorCode::NoReplay || code == ErrorCode::NoSuchSet ||
                               code == ErrorCode::NotYourSet || code == ErrorCode::Busy))
        download_.Stop();
    else if (looking_ && code == ErrorCode::Busy)
        looking_ = false;
    challenge_asked_ = false;  // a challenge refused (no such player, busy, oneself)
    note_ = ErrorText(code);
}

void OnlineHost::QuickMatch() {
    if (!signed_in() || looking_ || match_ || sent_) return;
    // Joining the queue stops a watch first.
    if (watching_) StopWatching();
    Send(QuickMatchJoin{});
    looking_ = true;
    queue_clock_.start();
    note_.clear();
    Changed();
}

void OnlineHost::CancelQuickMatch() {
    if (!looking_) return;
    Send(QuickMatchCancel{});
    looking_ = false;
    Changed();
}

int OnlineHost::waited_seconds() const { return looking_ ? int(queue_clock_.elapsed() / 1000) : 0; }

bool OnlineHost::Challenge(const std::string& who) {
    // ValidName is checked before sending, so a typed name that cannot exist never reaches the
    // server.
    if (!signed_in() || looking_ || match_ || sent_ || challenge_asked_ || !ValidName(who)) return false;
    Send(lobby::Challenge{who});
    challenge_asked_ = true;  // until the server answers
    note_.clear();
    Changed();
    return true;
}

void OnlineHost::CancelChallenge() {
    // Only a challenge the server confirmed can be cancelled; sent_ is cleared when the
    // ChallengeClosed reply comes.
    if (sent_) Send(ChallengeCancel{sent_->id});
}

void OnlineHost::AnswerOffer(bool accept) {
    if (offers_.empty()) return;
    const ChallengeOffer o = offers_.front();
    offers_.pop_front();
    // An offer accepted while already in a set is sent as declined.
    if (accept && match_) accept = false;
    if (accept && watching_) StopWatching();
    if (accept) looking_ = false;  // the server takes the player out of the queue for the set
    Send(ChallengeAnswer{o.id, accept});
    Changed();
}

void OnlineHost::Watch(uint64_t set) {
    // A new watch replaces the running one. watching_ is set only when the server's Watching reply
    // names a known set.
    if (!signed_in() || match_ || looking_ || set == 0) return;
    if (set_watch_) FinishWatch();
    set_watch_ = std::make_unique<net::OnlineWatch>(*client_);
    set_watch_->view = &screen_;
    set_watch_->exe_dir = exe_dir_;
    set_watch_->Watch(set);
    note_.clear();
}

void OnlineHost::StopWatching() {
    if (!watching_ && !set_watch_) return;
    // A local watch is stopped on the spot. With only a server-side watch, the server is asked to
    // stop.
    if (set_watch_) {
        set_watch_->StopWatching();
        set_watch_.reset();
        EndShown(true);
    } else {
        Send(lobby::StopWatching{});
    }
    watching_ = 0;
    Changed();
}

void OnlineHost::Choose(int chara) {
    // Only the first valid pick of a set counts; it goes through the set's game when there is one.
    if (!match_ || my_choice_ >= 0 || chara < 0 || chara >= kCharacters) return;
    my_choice_ = chara;
    if (set_game_) set_game_->Choose(uint8_t(chara));
    else Send(lobby::Choose{match_->set, uint8_t(chara)});
    Changed();
}

int OnlineHost::seconds_to_choose() const {
    if (!match_) return 0;
    // Whole seconds are taken off, so after 12.7 s the count is 12 below kChooseSeconds; it never
    // goes below 0.
    return std::max(0, kChooseSeconds - int(choose_clock_.elapsed() / 1000));
}

void OnlineHost::LeaveSet() {
    if (!match_) return;
    // SetEnd follows, with the lobby.
    if (set_game_ && !set_game_->over()) set_game_->Leave();
    else Send(lobby::LeaveSet{match_->set});
}

void OnlineHost::ListMySets() { Send(ListSets{}); }

bool OnlineHost::Download(uint64_t set) {
    if (!signed_in() || download_.active() || set == 0) return false;
    download_.Start(set);
    Send(GetReplay{set});
    note_.clear();
    Changed();
    return true;
}

std::array<std::string, 2> OnlineHost::SideNames() const {
    // Names are in side order, the left player first, for a set being played or one being watched.
    if (match_) return match_->side == 0 ? std::array{name_, match_->opponent} : std::array{match_->opponent, name_};
    if (watching_) return watched_names_;
    return {};
}

void OnlineHost::Leave() {
    if (!busy()) return;
    LeaveSet();
    // The leave message gets 200 ms to go out; Fail and Lost close at once.
    CloseConnection(200);
    ForgetLobby();
    stage_ = Stage::Off;
    window_.SyncWidgets();
    Changed();
}

void OnlineHost::CloseConnection(int linger_ms) {
    poll_.stop();
    retry_.stop();
    // The timers stop first so nothing polls the set's games or the client while they are
    // destroyed.
    EndShown(false);
    set_game_.reset();
    set_watch_.reset();
    if (client_) client_->Close(linger_ms);
    client_.reset();
}

void OnlineHost::ForgetLobby() {
    lists_.Clear();
    offers_.clear();
    sent_.reset();
    challenge_asked_ = false;
    looking_ = false;
    watching_ = 0;
    match_.reset();
    start_.reset();
    my_choice_ = -1;
    my_sets_.clear();
    download_.Stop();
    // deleteLater leaves the dialog alive until the event loop runs again, since this can run from
    // its own slot.
    if (choose_) {
        choose_->hide();
        choose_->deleteLater();
    }
}

void OnlineHost::Fail(const std::string& text) {
    std::cerr << "quarvel2: online: " << text << "\n";
    CloseConnection(0);
    ForgetLobby();
    stage_ = Stage::Off;
    note_ = text;
    window_.SyncWidgets();
    Changed();
    // The box sits over the lobby, which stays open, so the player can fix the address or name and
    // try again.
    ShowBox("Online", text, true, dialog_ ? static_cast<QWidget*>(dialog_.data()) : &window_);
}

void OnlineHost::Lost(const std::string& text) {
    std::cerr << "quarvel2: online: " << text << "\n";
    CloseConnection(0);
    ForgetLobby();
    stage_ = Stage::Off;
    note_ = text;
    if (dialog_) {
        // The lobby window is hidden at once and deleted later.
        dialog_->hide();
        dialog_->deleteLater();
    }
    // The player was away from the game; it comes back at the title.
    menutitleclick(game_);
    window_.Carry();
    window_.SyncWidgets();
    ShowBox("Online", text, true, &window_);
}

void OnlineHost::ShowBox(const std::string& title, const std::string& text, bool warning, QWidget* parent) {
    // Only the newest box stays open. It is not modal and shows server text as plain text.
    if (box_) box_->close();
    auto* box = new QMessageBox(warning ? QMessageBox::Warning : QMessageBox::Information, Q(title), Q(text),
                                QMessageBox::Ok, parent ? parent : &window_);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    box_ = box;
}

void OnlineHost::Changed() {
    // The lobby rebuilds its tables; the pick dialog only redraws.
    if (dialog_) dialog_->Reload();
    if (choose_) choose_->Refresh();
}

}  // namespace quarvel::app
