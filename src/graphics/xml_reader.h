#pragma once
// XmlReader: the elements and attributes of an XML document, one tag at a time, for the SVG
// reader. Text, comments, processing instructions and declarations are skipped; entities are
// not expanded. Malformed markup ends the document where it starts, never with an error.

#include <string_view>
#include <vector>

struct XmlAttribute
{
  std::string_view name;
  std::string_view value;
};

class XmlReader
{
public:
  enum class Token
  {
    StartElement, // Name() and Attributes() describe it
    EndElement,   // Name() is the element closed (also after a self-closing tag)
    End,          // the document is over, or unreadable from here on
  };

  explicit XmlReader(std::string_view text) : mText(text) {}

  Token Next();
  std::string_view Name() const { return mName; }
  const std::vector<XmlAttribute>& Attributes() const { return mAttributes; }
  /** The value of the attribute named name, or empty. */
  std::string_view Attribute(std::string_view name) const;

private:
  /** Moves past `closing`, or to the end of the text when it is missing. */
  void SkipPast(std::string_view closing);
  Token ReadStartTag();
  void SkipSpace();
  std::string_view ReadName();

  std::string_view mText;
  std::size_t mPos = 0;
  std::string_view mName;
  std::vector<XmlAttribute> mAttributes;
  bool mPendingEnd = false;
};
