#pragma once

#include <QString>

// What the windows that start a practice need from the main window.
class PracticeHost
{
public:
    virtual ~PracticeHost() = default;

    // Sets the title line to the bare bank title and count.
    virtual void ShowCartTitle() = 0;
    // Ordered (resume offered) or random practice of the whole current bank.
    virtual void StartWholeBankPractice(bool ordered) = 0;
    // Fills the answer sheet from a statement returning id and TableName and
    // shows the starting question; a blank statement means ordered practice
    // of the whole bank.
    virtual void setStringGridContent(const QString &sql) = 0;
    // Appends a practice-mode text such as "［顺序练习］" to the title line.
    virtual void AppendModeText(const QString &text) = 0;
    // Whether filling a list may offer to resume ordered practice.
    virtual void SetOfferResume(bool offer) = 0;
    // From now on a right answer removes the question from the wrong set.
    virtual void SetAutoSetIsWrongFalse() = 0;
    // Stops all speech, then reads the text without waiting; when the engine
    // cannot read, switches read-aloud off and says so.
    virtual void ReadTest(const QString &text) = 0;
};
