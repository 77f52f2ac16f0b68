#pragma once
// A fresh simulated board for one test: its own root directory (steering
// files, events, the stand-ins' state) and, when asked, a spy in place of
// wpa_cli that records its arguments and answers what the test set.

#include <QString>
#include <QStringList>

#include <string>

class BoardFixture {
public:
    BoardFixture();
    ~BoardFixture();
    BoardFixture(const BoardFixture&) = delete;
    BoardFixture& operator=(const BoardFixture&) = delete;

    const std::string& root() const { return m_root; }
    void writeSteering(const std::string& name, const std::string& text) const;
    std::string readSteering(const std::string& name) const;
    // Lines of DIR/sim/events.
    QStringList events() const;

    // Replaces wpa_cli by a spy for the rest of this fixture's life. The spy
    // answers the text set for its command word (default "OK\n") and logs
    // each call as its arguments in brackets, one call a line. An answer set
    // for "word.arg" is for that word with that first argument, one set for
    // "word.once" for the next call of the word only; both come first.
    void useWpaSpy();
    void setSpyAnswer(const std::string& command, const std::string& answer) const;
    QStringList spyCalls() const;

private:
    std::string m_root;
    std::string m_spyDir;
    std::string m_savedSimBin;
    bool m_hadSimBin = false;
};
