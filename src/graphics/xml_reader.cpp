#include "graphics/xml_reader.h"

namespace
{
bool IsSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool EndsName(char c)
{
  return IsSpace(c) || c == '=' || c == '/' || c == '>' || c == '<';
}
} // namespace

std::string_view XmlReader::Attribute(std::string_view name) const
{
  for (const XmlAttribute& a : mAttributes)
    if (a.name == name) return a.value;
  return {};
}

void XmlReader::SkipPast(std::string_view closing)
{
  const std::size_t at = mText.find(closing, mPos);
  mPos = at == std::string_view::npos ? mText.size() : at + closing.size();
}

void XmlReader::SkipSpace()
{
  while (mPos < mText.size() && IsSpace(mText[mPos]))
    ++mPos;
}

std::string_view XmlReader::ReadName()
{
  const std::size_t start = mPos;
  while (mPos < mText.size() && !EndsName(mText[mPos]))
    ++mPos;
  return mText.substr(start, mPos - start);
}

XmlReader::Token XmlReader::Next()
{
  if (mPendingEnd)
  {
    mPendingEnd = false;
    return Token::EndElement;
  }
  while (true)
  {
    const std::size_t lt = mText.find('<', mPos);
    if (lt == std::string_view::npos) return Token::End;
    mPos = lt + 1;
    const std::string_view rest = mText.substr(mPos);
    if (rest.starts_with("!--"))
      SkipPast("-->");
    else if (rest.starts_with("![CDATA["))
      SkipPast("]]>");
    else if (rest.starts_with("?"))
      SkipPast("?>");
    else if (rest.starts_with("!"))
      SkipPast(">");
    else if (rest.starts_with("/"))
    {
      ++mPos;
      mName = ReadName();
      SkipPast(">");
      return mName.empty() ? Token::End : Token::EndElement;
    }
    else
      return ReadStartTag();
  }
}

XmlReader::Token XmlReader::ReadStartTag()
{
  mName = ReadName();
  mAttributes.clear();
  if (mName.empty()) return Token::End;
  while (true)
  {
    SkipSpace();
    if (mPos >= mText.size()) return Token::End;
    const char c = mText[mPos];
    if (c == '>')
    {
      ++mPos;
      return Token::StartElement;
    }
    if (c == '/')
    {
      if (mPos + 1 >= mText.size() || mText[mPos + 1] != '>') return Token::End;
      mPos += 2;
      mPendingEnd = true;
      return Token::StartElement;
    }
    const std::string_view name = ReadName();
    SkipSpace();
    if (name.empty() || mPos >= mText.size() || mText[mPos] != '=') return Token::End;
    ++mPos;
    SkipSpace();
    if (mPos >= mText.size() || (mText[mPos] != '"' && mText[mPos] != '\'')) return Token::End;
    const char quote = mText[mPos++];
    const std::size_t close = mText.find(quote, mPos);
    if (close == std::string_view::npos) return Token::End;
    mAttributes.push_back({name, mText.substr(mPos, close - mPos)});
    mPos = close + 1;
  }
}
