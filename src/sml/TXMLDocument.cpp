/*
 * Holds one parsed tree at a time and tracks its life. Activate takes the first source present, in
 * this order: the text list, pending text, pending bytes, FileName, else an empty tree. It links
 * the tree back to this object through Owner and zeroes the change counter. Deactivate runs the
 * close notifications, may auto-save, and unlinks the tree. Nodes report each edit through
 * NodeChange, which raises FModified; XML() compares FModified with FSnapshot to decide whether to
 * re-render. Each Load method deactivates, leaves exactly one source pending and activates again.
 * SaveToFile writes through TAtomicFile and records the written file in FSource.
 */
#include "TXMLDocument.h"

#include "DocumentSize.h"
#include "EXMLDocError.h"
#include "TXMLTree.h"

#include "io/EFileError.h"
#include "io/TAtomicFile.h"
#include "io/TSaveOptions.h"
#include "io/TSourceFile.h"

#include <libxml/tree.h>

#include <cstdio>

namespace
{

// Unlike StationDocumentOptions, this set lacks doNodeAutoIndent and doAutoSave, so a document
// built without options never writes itself back on close.
const TXMLDocOptions defaultOptions = TXMLDocOption::doNodeAutoCreate | TXMLDocOption::doAttrNull |
                                      TXMLDocOption::doAutoPrefix | TXMLDocOption::doNamespaceDecl;

// The text split into lines at LF, CR LF or CR; a final line break ends the last line.
QStringList splitLines(const QString &text)
{
    // Example: "a\r\nb\rc\n" gives ["a","b","c"], and "a\n\nb" gives ["a","","b"]. Empty text
    // gives an empty list.
    QStringList lines;
    int start = 0;
    const int size = int(text.size());
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            lines.append(text.mid(start, i - start));
            // A CR followed by LF is one line break, so the LF is skipped rather than producing an
            // empty line.
            if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // Text after the last break becomes the final line. A trailing break adds no empty line.
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

} // namespace

TXMLDocument::TXMLDocument() : FOptions(defaultOptions) {}

TXMLDocument::TXMLDocument(TXMLDocOptions options) : FOptions(options) {}

TXMLDocument::~TXMLDocument()
{
    // Deactivate can throw, because an auto-save runs SaveToFile.
    try {
        Deactivate();
    } catch (const std::exception &error) {
        // Destructors must not throw: report the lost auto-save where it can be seen.
        std::fprintf(stderr, "XML document: auto-save on close failed: %s\n", error.what());
        // The tree can outlive this object through the nodes that share it. Clearing Owner stops
        // those nodes from notifying or reading options through a destroyed document.
        if (FTree)
            FTree->Owner = nullptr;
    }
}

void TXMLDocument::CheckActive() const
{
    if (!FTree)
        throw EXMLDocError(QStringLiteral("No active document"));
}

void TXMLDocument::SetActive(bool active)
{
    // Setting the current state again does nothing, so a repeated SetActive(true) does not reload
    // and lose edits.
    if (active == Active())
        return;
    if (active)
        Activate();
    else
        Deactivate();
}

void TXMLDocument::Activate()
{
    if (BeforeOpen)
        BeforeOpen(*this);
    std::shared_ptr<TXMLTree> tree;
    TXMLDocumentSource source = TXMLDocumentSource::xdsNone;
    // The text list wins over every other source and is parsed joined with CR LF.
    if (!FXML.isEmpty()) {
        source = TXMLDocumentSource::xdsXMLProperty;
        tree = TXMLTree::ParseText(FXML.join(QStringLiteral("\r\n")));
    } else if (FPendingText) {
        const QString text = TXMLTree::StripDeclaredEncoding(*FPendingText);
        // The pending text is consumed, so the next activation falls through to the remaining
        // sources.
        FPendingText.reset();
        source = TXMLDocumentSource::xdsXMLData;
        // Empty text gives an empty tree rather than a parse error.
        tree = text.isEmpty() ? std::make_shared<TXMLTree>() : TXMLTree::ParseText(text);
    } else if (FPendingStream) {
        // The bytes are copied out before reset destroys the optional's value.
        const QByteArray bytes = *FPendingStream;
        FPendingStream.reset();
        source = TXMLDocumentSource::xdsStream;
        tree = bytes.isEmpty() ? std::make_shared<TXMLTree>() : TXMLTree::ParseBytes(bytes);
    } else if (!FFileName.isEmpty()) {
        source = TXMLDocumentSource::xdsFile;
        // The file stays open in FSource after parsing, so a later save onto it can check that it
        // is unchanged. If the size check or the parse throws, FSource keeps its previous value
        // and no tree is set.
        auto file = std::make_unique<TSourceFile>(TSourceFile::Open(FFileName));
        CheckDocumentSize(file->Identity().Size);
        tree = TXMLTree::ParseBytes(file->ReadAll());
        FSource = std::move(file);
    } else {
        tree = std::make_shared<TXMLTree>();
    }
    // Through Owner, nodes reach this object for notifications, options and the indent string.
    tree->Owner = this;
    FTree = std::move(tree);
    FDocSource = source;
    FModified = 0;
    // A snapshot of -1 never equals a counter of 0 or more, so the first XML() call renders the
    // tree.
    FSnapshot = -1;
    if (AfterOpen)
        AfterOpen(*this);
}

void TXMLDocument::Deactivate()
{
    if (!FTree)
        return;
    if (BeforeClose)
        BeforeClose(*this);
    // Only file and text-list sources are written back. For a text-list source, XML() re-renders
    // the lines from the modified tree. Text and byte sources are never auto-saved.
    if (FOptions.testFlag(TXMLDocOption::doAutoSave) && Modified()) {
        if (FDocSource == TXMLDocumentSource::xdsFile)
            SaveToFile(FFileName);
        else if (FDocSource == TXMLDocumentSource::xdsXMLProperty)
            XML();
    }
    FTree->Owner = nullptr;
    // Nodes still holding the tree keep the last options through DetachedOptions.
    FTree->DetachedOptions = FOptions;
    FTree.reset();
    FDocumentNode.reset();
    FModified = 0;
    // The text list survives the close only for a text-list source (and for no source), so the
    // next activation reloads those lines.
    if (FDocSource == TXMLDocumentSource::xdsXMLData || FDocSource == TXMLDocumentSource::xdsFile ||
        FDocSource == TXMLDocumentSource::xdsStream)
        FXML.clear();
    if (AfterClose)
        AfterClose(*this);
}

void TXMLDocument::LoadFromStream(const QByteArray &bytes, TXMLEncodingType)
{
    // The previous document is closed first, including any auto-save. The text list and pending
    // text are cleared because Activate prefers them over bytes. FileName is kept, and the
    // encoding hint is ignored.
    Deactivate();
    FXML.clear();
    FPendingText.reset();
    FPendingStream = bytes;
    Activate();
}

void TXMLDocument::LoadFromXML(const QString &xml)
{
    Deactivate();
    FXML.clear();
    FPendingStream.reset();
    FPendingText = xml;
    Activate();
}

void TXMLDocument::LoadFromFile(const QString &fileName)
{
    Deactivate();
    // An empty argument reloads the current FileName.
    if (!fileName.isEmpty())
        FFileName = fileName;
    if (FFileName.isEmpty())
        throw EXMLDocError(QStringLiteral("FileName cannot be blank"));
    FPendingText.reset();
    FPendingStream.reset();
    FXML.clear();
    Activate();
}

void TXMLDocument::SaveToFile(const QString &fileName)
{
    SaveToFile(fileName, TSaveOptions());
}

void TXMLDocument::SaveToFile(const QString &fileName, const TSaveOptions &options)
{
    CheckActive();
    const QString target = fileName.isEmpty() ? FFileName : fileName;
    if (target.isEmpty())
        throw EXMLDocError(QStringLiteral("FileName cannot be blank"));
    // The tree is serialized before any file is opened.
    const QByteArray bytes = FTree->SerializeBytes();
    // Written beside the target and renamed over it only when complete; over the file
    // last loaded or saved only while it is as it was then.
    const bool ontoSource = FSource && FSource->IsTarget(target);
    // Only a save onto the file last loaded or saved passes FSource, which lets the atomic write
    // check that file for outside changes.
    TAtomicFile file(target, ontoSource ? FSource.get() : nullptr, options);
    // A short write throws before Commit.
    if (file.File().WriteAt(0, bytes.constData(), bytes.size()) != bytes.size())
        throw EFileError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(target, file.File().LastError()));
    file.Commit();
    if (!FSource)
        FSource = std::make_unique<TSourceFile>();
    // From now on FSource describes the file just written and its bytes, so the next save onto it
    // compares against this state.
    FSource->Adopt(target, file.TakeFile(), bytes);
    FModified = 0;
    // Resetting the snapshot to -1 forces the next XML() call to re-render.
    FSnapshot = -1;
}

bool TXMLDocument::SourceChanged() const
{
    if (!FSource || !FSource->IsOpen())
        return false;
    // Only the Changed kind of file error maps to true. Any other file error propagates.
    try {
        FSource->CheckPathUnchanged();
        return false;
    } catch (const EFileError &e) {
        if (e.Kind() != EFileError::TKind::Changed)
            throw;
        return true;
    }
}

QString TXMLDocument::SaveToXML() const
{
    CheckActive();
    return FTree->Serialize();
}

QByteArray TXMLDocument::SaveToBytes() const
{
    CheckActive();
    return FTree->SerializeBytes();
}

const QStringList &TXMLDocument::XML()
{
    // Re-rendering happens only when the counter moved since the last rendering. While inactive,
    // the stored lines are returned as they are.
    if (FTree && FModified != FSnapshot) {
        FXML = splitLines(FTree->Serialize());
        FSnapshot = FModified;
    }
    return FXML;
}

void TXMLDocument::SetXML(const QStringList &lines)
{
    // Deactivation comes first, since it may auto-save and clear FXML. The new lines then become
    // the highest-priority source for the next activation.
    Deactivate();
    FFileName.clear();
    FXML = lines;
}

IXMLNode TXMLDocument::Node()
{
    CheckActive();
    // The document-node wrapper is cached until the bindings change. Copying the bindings in as
    // child classes and resetting the child list makes top-level elements wrap with the registered
    // classes.
    if (!FDocumentNode) {
        FDocumentNode =
            TXMLNode::Wrap(reinterpret_cast<xmlNodePtr>(FTree->Doc()), nullptr, FTree, nullptr);
        FDocumentNode->FChildClasses.clear();
        for (const TNodeClassInfo &info : FDocBindings)
            FDocumentNode->FChildClasses.push_back(
                {info.NodeName, info.NamespaceURI, info.NodeClass});
        FDocumentNode->FChildItems.reset();
    }
    return FDocumentNode;
}

IXMLNode TXMLDocument::DocumentElement()
{
    const std::vector<IXMLNode> &items = Node()->ChildItems();
    // The scan runs from the end, so the last top-level element is returned; comments and
    // processing instructions are skipped.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if ((*it)->NodeType() == TNodeType::ntElement)
            return *it;
    return nullptr;
}

QString TXMLDocument::Version() const
{
    CheckActive();
    return FTree->Declaration ? FTree->Declaration->Version : QString();
}

QString TXMLDocument::Encoding() const
{
    CheckActive();
    return FTree->Declaration ? FTree->Declaration->Encoding : QString();
}

QString TXMLDocument::StandAlone() const
{
    CheckActive();
    return FTree->Declaration ? FTree->Declaration->StandAlone : QString();
}

void TXMLDocument::SetVersion(const QString &value)
{
    CheckActive();
    // emplace creates the declaration before the field is set, so setting any one field creates
    // it.
    if (!FTree->Declaration)
        FTree->Declaration.emplace();
    FTree->Declaration->Version = value;
}

void TXMLDocument::SetEncoding(const QString &value)
{
    CheckActive();
    if (!FTree->Declaration)
        FTree->Declaration.emplace();
    FTree->Declaration->Encoding = value;
}

void TXMLDocument::SetStandAlone(const QString &value)
{
    CheckActive();
    if (!FTree->Declaration)
        FTree->Declaration.emplace();
    FTree->Declaration->StandAlone = value;
}

IXMLNode TXMLDocument::CreateElement(const QString &tagName, const QString &namespaceURI)
{
    CheckActive();
    xmlDocPtr doc = FTree->Doc();
    const QByteArray name = tagName.toUtf8();
    xmlNodePtr element = nullptr;
    if (namespaceURI.isEmpty()) {
        element = xmlNewDocNode(doc, nullptr, BAD_CAST name.constData(), nullptr);
    } else {
        // The element declares its namespace, with the prefix of a qualified name.
        const int colon = name.indexOf(':');
        const QByteArray prefix = colon < 0 ? QByteArray() : name.left(colon);
        element = xmlNewDocNode(doc, nullptr, BAD_CAST name.mid(colon + 1).constData(), nullptr);
        xmlNsPtr ns = xmlNewNs(element, BAD_CAST namespaceURI.toUtf8().constData(),
                               prefix.isEmpty() ? nullptr : BAD_CAST prefix.constData());
        xmlSetNs(element, ns);
    }
    FTree->Track(element);
    return TXMLNode::Wrap(element, nullptr, FTree, nullptr);
}

IXMLNode TXMLDocument::CreateNode(const QString &nameOrData, TNodeType type, const QString &data)
{
    CheckActive();
    xmlDocPtr doc = FTree->Doc();
    const QByteArray first = nameOrData.toUtf8();
    xmlNodePtr node = nullptr;
    switch (type) {
    case TNodeType::ntElement:
        // Elements go through CreateElement without a namespace; data is ignored.
        return CreateElement(nameOrData);
    case TNodeType::ntText:
        node = xmlNewDocText(doc, BAD_CAST first.constData());
        break;
    case TNodeType::ntCData:
        // The CDATA length is the UTF-8 byte count.
        node = xmlNewCDataBlock(doc, BAD_CAST first.constData(), int(first.size()));
        break;
    case TNodeType::ntComment:
        node = xmlNewDocComment(doc, BAD_CAST first.constData());
        break;
    case TNodeType::ntProcessingInstr:
        // For a processing instruction, nameOrData is the target and data is its content.
        node = xmlNewDocPI(doc, BAD_CAST first.constData(), BAD_CAST data.toUtf8().constData());
        break;
    default:
        // Any other node type throws.
        throw EXMLDocError(QStringLiteral("Cannot create a node of this type"));
    }
    FTree->Track(node);
    return TXMLNode::Wrap(node, nullptr, FTree, nullptr);
}

void TXMLDocument::RegisterDocBindingClass(const QString &tagName, const TXMLNodeClass &nodeClass,
                                           const QString &namespaceURI)
{
    bool found = false;
    // Every entry with this name and URI gets the new class. A new entry is added only when none
    // matched.
    for (TNodeClassInfo &info : FDocBindings) {
        if (info.NodeName == tagName && info.NamespaceURI == namespaceURI) {
            info.NodeClass = nodeClass;
            found = true;
        }
    }
    if (!found)
        FDocBindings.push_back({tagName, namespaceURI, nodeClass});
    // Dropping the cached document node makes the next Node() call copy the updated bindings.
    FDocumentNode.reset();
}

IXMLNode TXMLDocument::GetDocBindingClass(const QString &tagName, const TXMLNodeClass &nodeClass,
                                          const QString &namespaceURI)
{
    RegisterDocBindingClass(tagName, nodeClass, namespaceURI);
    if (Active())
        FDocumentNode.reset();
    else
        SetActive(true);
    // When the tree has no root yet, it is added. A namespaced root is built by CreateElement,
    // which declares the namespace, and appended at index -1.
    if (!DocumentElement()) {
        if (namespaceURI.isEmpty())
            Node()->AddChild(tagName);
        else
            Node()->InsertNode(CreateElement(tagName, namespaceURI)->DOMNode(), -1);
    }
    // The element is looked up again, so it comes from the rebuilt child list and is wrapped with
    // the bound class when its name matches.
    return DocumentElement();
}

void TXMLDocument::NodeChange(bool before, const IXMLNode &node, TNodeChange change)
{
    // The counter rises on both the before and the after call, so one change adds 2. Any change
    // makes Modified() true and makes XML() re-render.
    ++FModified;
    const auto &listener = before ? BeforeNodeChange : AfterNodeChange;
    if (listener)
        listener(node, change);
}
