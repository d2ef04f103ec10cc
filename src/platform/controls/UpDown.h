#pragma once
// A pair of small arrow buttons that step a number shown in an associated line edit. Each step
// starts from the number in the edit (brought into range) or, when the edit holds none, from
// Position(); the result is written back into the edit as decimal text, so the edit's own
// textChanged handler sees arrow steps exactly as it sees typing. The Up and Down keys in the
// edit step as well.

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QToolButton;

class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent = nullptr);
    ~TUpDown() override;

    QLineEdit* Associate() const;
    void SetAssociate(QLineEdit* edit);

    int Min() const { return m_min; }
    int Max() const { return m_max; }
    void SetRange(int min, int max);
    int Increment() const { return m_increment; }
    void SetIncrement(int increment);
    // Past an end, jump to the other end instead of stopping there.
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool wrap) { m_wrap = wrap; }

    // Setting the position from the program leaves the edit alone.
    int Position() const { return m_position; }
    void SetPosition(int position);

    void StepUp() { step(+1); }
    void StepDown() { step(-1); }

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step(int direction);

    QToolButton* m_up;
    QToolButton* m_down;
    QPointer<QLineEdit> m_associate;
    int m_min = 0;
    int m_max = 100;
    int m_increment = 1;
    int m_position = 0;
    bool m_wrap = false;
};
